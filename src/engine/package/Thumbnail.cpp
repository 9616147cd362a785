#include "engine/package/Thumbnail.h"

#include "engine/package/JpegPicture.h"
#include "engine/package/PictureFit.h"
#include "engine/package/PngPicture.h"

#include <algorithm>
#include <cmath>

namespace veltrano::engine {

namespace {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

Size sizeFor(int width, int height, PageSize page)
{
    const int longSide = std::max(width, height);
    const auto shorter = [longSide](std::int64_t side, std::int64_t longer) {
        return std::max(1, static_cast<int>(std::lround(longSide * static_cast<double>(side) / longer)));
    };
    if (page.width >= page.height)
        return {longSide, shorter(page.height, page.width)};
    return {shorter(page.width, page.height), longSide};
}

}  // namespace

std::optional<std::string> refitThumbnail(std::string_view bytes, PageSize page)
{
    if (looksLikeJpeg(bytes)) {
        const auto jpeg = decodeJpeg(bytes, longestThumbnailSide);
        if (!jpeg)
            return std::nullopt;
        const Size size = sizeFor(jpeg->width, jpeg->height, page);
        if (size == Size {jpeg->width, jpeg->height})
            return std::nullopt;
        return encodeJpeg(fitJpeg(*jpeg, size.width, size.height));
    }
    if (looksLikePng(bytes)) {
        const auto picture = decodePng(bytes, longestThumbnailSide);
        if (!picture)
            return std::nullopt;
        const Size size = sizeFor(picture->width, picture->height, page);
        if (size == Size {picture->width, picture->height})
            return std::nullopt;
        return encodePng(fitPicture(*picture, size.width, size.height));
    }
    return std::nullopt;
}

}  // namespace veltrano::engine
