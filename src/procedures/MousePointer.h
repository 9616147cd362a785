#pragma once

#include <functional>

namespace veltrano::procedures {

// Values of the main window's mouse pointer that the procedures read and write.
enum MousePointer : int { DefaultPointer = 0, BusyPointer = 11, CustomPointer = 99 };

// Sets the main window's pointer; procedures below the window get it as this.
using SetMousePointer = std::function<void(int)>;

}  // namespace veltrano::procedures
