#include "engine/package/JpegPicture.h"

#include "engine/package/JpegQuality.h"

#include <turbojpeg.h>

#include <memory>
#include <new>

namespace veltrano::engine {

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

constexpr int defaultQuality = 85;

}  // namespace

bool looksLikeJpeg(std::string_view bytes)
{
    return bytes.size() >= 3 && bytes.substr(0, 3) == "\xff\xd8\xff";
}

std::optional<JpegPicture> decodeJpeg(std::string_view bytes, int longestSide)
{
    const Handle handle(tjInitDecompress());
    if (!handle)
        throw std::bad_alloc();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colorspace) != 0)
        return std::nullopt;
    if (width < 1 || height < 1 || width > longestSide || height > longestSide || colorspace == TJCS_CMYK
        || colorspace == TJCS_YCCK || subsampling < 0 || subsampling >= TJ_NUMSAMP)
        return std::nullopt;
    JpegPicture jpeg;
    const bool grey = colorspace == TJCS_GRAY;
    jpeg.picture = {width, height, grey ? 1 : 3, {}};
    jpeg.picture.samples.resize(jpeg.picture.rowSize() * static_cast<std::size_t>(height));
    // A progressive picture of endless scans would take as long as its maker likes.
    if (tjDecompress2(handle.get(), data, size, jpeg.picture.samples.data(), width, 0, height,
                      grey ? TJPF_GRAY : TJPF_RGB, TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING)
        != 0)
        return std::nullopt;
    jpeg.subsampling = grey ? TJSAMP_GRAY : subsampling;
    jpeg.quality = estimatedJpegQuality(bytes).value_or(defaultQuality);
    return jpeg;
}

std::optional<std::string> encodeJpeg(const Picture& picture, int subsampling, int quality)
{
    const Handle handle(tjInitCompress());
    if (!handle)
        throw std::bad_alloc();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int format = picture.channels == 1 ? TJPF_GRAY : TJPF_RGB;
    if (tjCompress2(handle.get(), picture.samples.data(), picture.width, 0, picture.height, format, &out, &size,
                    picture.channels == 1 ? TJSAMP_GRAY : subsampling, quality, 0)
        != 0) {
        tjFree(out);
        return std::nullopt;
    }
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    return bytes;
}

}  // namespace veltrano::engine
