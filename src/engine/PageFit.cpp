#include "engine/PageFit.h"

#include <algorithm>

namespace veltrano::engine {

PageFit PageFit::between(const PageSize& from, const PageSize& to)
{
    PageFit fit;
    if (from.width <= 0 || from.height <= 0)
        return fit;
    const double width = static_cast<double>(from.width);
    const double height = static_cast<double>(from.height);
    fit.scale = std::min(static_cast<double>(to.width) / width, static_cast<double>(to.height) / height);
    fit.offsetX = (static_cast<double>(to.width) - width * fit.scale) / 2;
    fit.offsetY = (static_cast<double>(to.height) - height * fit.scale) / 2;
    return fit;
}

PageFit PageFit::inverse() const
{
    if (!(scale > 0))
        return {};
    return {1 / scale, -offsetX / scale, -offsetY / scale};
}

PageFit PageFit::after(const PageFit& first) const
{
    return {scale * first.scale, scale * first.offsetX + offsetX, scale * first.offsetY + offsetY};
}

}  // namespace veltrano::engine
