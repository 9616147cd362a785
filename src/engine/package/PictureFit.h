#pragma once

#include "engine/package/Picture.h"

namespace veltrano::engine {

// `picture` fitted into a new one of `width` x `height` pixels as slides are fitted into a new
// page: scaled by one factor (averaging the pixels each new one covers), centred, and the bands
// around it filled with the median colour of its edge pixels, so that a plain background goes on.
Picture fitPicture(const Picture& picture, int width, int height);

}  // namespace veltrano::engine
