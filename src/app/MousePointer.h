#pragma once

namespace veltrano::app {

// Values of the main window's mouse pointer that the procedures read and write.
enum MousePointer : int { DefaultPointer = 0, BusyPointer = 11, CustomPointer = 99 };

}  // namespace veltrano::app
