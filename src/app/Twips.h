#pragma once

#include <cmath>

namespace veltrano::app {

// The window is designed in twips; at 96 dpi a pixel is 15 twips. Higher densities are left to
// Qt's own scaling of these pixels.
constexpr int twipsToPixels(int twips)
{
    return static_cast<int>(twips / 15.0 + 0.5);
}

}  // namespace veltrano::app
