/*
 * Decodes a JPEG or PNG thumbnail and works out a size with the page's proportions that keeps the
 * picture's longer side. The fitted picture is re-encoded in the same format unless that size
 * equals the current one.
 */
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

// Example: a 256×192 picture for a 16:9 landscape page gives 256×round(256·9/16) = 256×144; for a
// 9:16 portrait page, 144×256. A computed side is at least 1 pixel, and a square page gives a
// square.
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
    // Nothing to write when the picture does not decode or has the page's proportions already.
    const auto refit = [page](const auto& decoded, auto fitAndEncode) -> std::optional<std::string> {
        if (!decoded)
            return std::nullopt;
        const Size size = sizeFor(decoded->width, decoded->height, page);
        // Equal sizes mean the picture already has the page's proportions, so its bytes are kept.
        if (size == Size {decoded->width, decoded->height})
            return std::nullopt;
        return fitAndEncode(*decoded, size);
    };
    if (looksLikeJpeg(bytes))
        return refit(decodeJpeg(bytes, longestThumbnailSide), [](const auto& jpeg, Size size) {
            return encodeJpeg(fitJpeg(jpeg, size.width, size.height));
        });
    if (looksLikePng(bytes))
        return refit(decodePng(bytes, longestThumbnailSide), [](const auto& picture, Size size) {
            return encodePng(fitPicture(picture, size.width, size.height));
        });
    return std::nullopt;
}

}  // namespace veltrano::engine
