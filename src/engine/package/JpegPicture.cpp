/*
 * Reads and writes JPEG pictures as their luma and chroma planes through TurboJPEG, so no colour
 * conversion happens either way. decodeJpeg checks the header, allocates planes with planesFor,
 * decompresses into them and estimates the quality. fitJpeg resizes each plane with fitPicture.
 * encodeJpeg compresses the planes again with the kept subsampling and quality. Each call makes
 * and frees its own TurboJPEG handle.
 */
#include "engine/package/JpegPicture.h"

#include "engine/package/JpegQuality.h"
#include "engine/package/PictureFit.h"

#include <turbojpeg.h>

#include <memory>
#include <new>

namespace veltrano::engine {

namespace {

// Lets a TurboJPEG handle be destroyed on every return path, including the early failures.
struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Used when the header holds no luminance table to estimate the quality from.
constexpr int defaultQuality = 85;

int planeCount(int subsampling)
{
    return subsampling == TJSAMP_GRAY ? 1 : 3;
}

// The planes of a `width` x `height` picture, their samples not set.
std::vector<Picture> planesFor(int width, int height, int subsampling)
{
    std::vector<Picture> planes;
    for (int plane = 0; plane < planeCount(subsampling); ++plane) {
        Picture picture {tjPlaneWidth(plane, width, subsampling), tjPlaneHeight(plane, height, subsampling), 1, {}};
        // Planes have one channel, so a row is its plane width in bytes: the packed layout that
        // null strides tell TurboJPEG to use.
        picture.samples.resize(picture.rowSize() * static_cast<std::size_t>(picture.height));
        planes.push_back(std::move(picture));
    }
    return planes;
}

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
    JpegPicture jpeg;
    int colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, size, &jpeg.width, &jpeg.height, &jpeg.subsampling, &colorspace) != 0)
        return std::nullopt;
    // A subsampling outside TurboJPEG's range would give no valid plane sizes, so it is rejected
    // along with the other cases.
    if (jpeg.width < 1 || jpeg.height < 1 || jpeg.width > longestSide || jpeg.height > longestSide
        || colorspace == TJCS_CMYK || colorspace == TJCS_YCCK || jpeg.subsampling < 0 || jpeg.subsampling >= TJ_NUMSAMP)
        return std::nullopt;
    jpeg.planes = planesFor(jpeg.width, jpeg.height, jpeg.subsampling);
    // Three pointers fit any picture; a grey one sets only the first.
    unsigned char* planes[3] = {};
    for (std::size_t plane = 0; plane < jpeg.planes.size(); ++plane)
        planes[plane] = jpeg.planes[plane].samples.data();
    // A progressive picture of endless scans would take as long as its maker likes.
    if (tjDecompressToYUVPlanes(handle.get(), data, size, planes, jpeg.width, nullptr, jpeg.height,
                                TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING)
        != 0)
        return std::nullopt;
    jpeg.quality = estimatedJpegQuality(bytes).value_or(defaultQuality);
    return jpeg;
}

JpegPicture fitJpeg(const JpegPicture& jpeg, int width, int height)
{
    JpegPicture fitted {width, height, jpeg.subsampling, jpeg.quality, {}};
    for (std::size_t plane = 0; plane < jpeg.planes.size(); ++plane) {
        const int id = static_cast<int>(plane);
        // Each plane gets the size the subsampling gives the new dimensions, so chroma planes keep
        // their ratio to the luma plane.
        fitted.planes.push_back(fitPicture(jpeg.planes[plane], tjPlaneWidth(id, width, jpeg.subsampling),
                                           tjPlaneHeight(id, height, jpeg.subsampling)));
    }
    return fitted;
}

std::optional<std::string> encodeJpeg(const JpegPicture& jpeg)
{
    const Handle handle(tjInitCompress());
    if (!handle)
        throw std::bad_alloc();
    const unsigned char* planes[3] = {};
    for (std::size_t plane = 0; plane < jpeg.planes.size(); ++plane)
        planes[plane] = jpeg.planes[plane].samples.data();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompressFromYUVPlanes(handle.get(), planes, jpeg.width, nullptr, jpeg.height, jpeg.subsampling, &out, &size,
                                jpeg.quality, 0)
        != 0) {
        // TurboJPEG may have allocated the buffer before failing, so it is freed here too.
        tjFree(out);
        return std::nullopt;
    }
    // The bytes are copied out because the buffer belongs to TurboJPEG and must go back through
    // tjFree.
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    return bytes;
}

}  // namespace veltrano::engine
