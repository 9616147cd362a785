#pragma once

#include <QIcon>

namespace veltrano::app {

// The tool's own icon, drawn from the SVG compiled into the program.
QIcon applicationIcon();

}  // namespace veltrano::app
