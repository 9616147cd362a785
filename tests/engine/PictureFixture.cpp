/*
 * Makes test pictures and moves them to and from JPEG and PNG bytes with TurboJPEG and libpng
 * directly. framedPicture fills a Picture's packed sample rows, rowSize bytes each; jpegOf and
 * pngOf encode such a picture; decodedPicture turns bytes back into an RGB or RGBA Picture so
 * tests can compare what was written with what was drawn.
 */
#include "PictureFixture.h"

#include <png.h>
#include <turbojpeg.h>

#include <cmath>
#include <stdexcept>

namespace veltrano::engine::testing {

Picture framedPicture(int width, int height, int channels)
{
    Picture picture {width, height, channels, {}};
    picture.samples.resize(picture.rowSize() * static_cast<std::size_t>(height));
    // Frame thickness is a sixteenth of the shorter side but at least 2 pixels: 64 × 48 gives 3,
    // 20 × 20 gives 2.
    const int frame = std::max(2, std::min(width, height) / 16);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are rowSize bytes apart and pixels channels bytes apart.
            std::uint8_t* pixel = picture.samples.data() + y * picture.rowSize() + x * channels;
            const bool onFrame = x < frame || y < frame || x >= width - frame || y >= height - frame;
            const double dx = x - width * 0.3;
            const double dy = y - height * 0.35;
            // The disc is centred 30% across and 35% down with a radius of a fifth of the shorter
            // side, so it sits left of and above the centre.
            const bool onDisc = std::hypot(dx, dy) < std::min(width, height) * 0.2;
            std::uint8_t rgb[3] = {frameColour[0], frameColour[1], frameColour[2]};
            if (!onFrame) {
                // Integer division: on a 64-pixel-wide picture, x = 32 gives red 127 and x = 63
                // gives 251.
                rgb[0] = static_cast<std::uint8_t>(255 * x / width);
                rgb[1] = static_cast<std::uint8_t>(255 * y / height);
                rgb[2] = onDisc ? 250 : 60;
            }
            // Single-channel pictures keep only the green value, so the frame is 110 and the
            // inside the vertical gradient.
            if (channels == 1) {
                pixel[0] = rgb[1];
                continue;
            }
            std::copy(rgb, rgb + 3, pixel);
            // Alpha is 128 on the frame, 0 in the disc and 255 elsewhere.
            if (channels == 4)
                pixel[3] = onFrame ? 128 : onDisc ? 0 : 255;
        }
    }
    return picture;
}

std::string jpegOf(const Picture& picture, int quality)
{
    // Pitch 0 tells TurboJPEG the rows are packed; a grey picture uses the grey pixel format and
    // grey subsampling, any other is read as three-channel RGB and stored with 4:2:0 chroma
    // subsampling.
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool grey = picture.channels == 1;
    const int failed = tjCompress2(handle, picture.samples.data(), picture.width, 0, picture.height,
                                   grey ? TJPF_GRAY : TJPF_RGB, &out, &size, grey ? TJSAMP_GRAY : TJSAMP_420, quality, 0);
    // The handle is released before the result is checked, so both paths free it.
    tjDestroy(handle);
    if (failed) {
        tjFree(out);
        throw std::runtime_error("TurboJPEG cannot write the picture");
    }
    // Copied into a string so the TurboJPEG buffer can be freed here.
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    return bytes;
}

std::string pngOf(const Picture& picture)
{
    // Two passes: the first call with no buffer only reports the size needed; the second writes
    // into a string of that size, which is then trimmed to the size actually written.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    constexpr png_uint_32 formats[] = {PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
    // Indexed by channel count: 1 grey, 2 grey with alpha, 3 RGB, 4 RGBA.
    image.format = formats[picture.channels - 1];
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.samples.data(), 0, nullptr))
        throw std::runtime_error("libpng cannot write the picture");
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.samples.data(), 0, nullptr))
        throw std::runtime_error("libpng cannot write the picture");
    bytes.resize(size);
    return bytes;
}

std::optional<Picture> decodedPicture(std::string_view bytes)
{
    // Bytes that start with these three go to TurboJPEG; everything else is tried as PNG.
    if (bytes.substr(0, 3) == "\xff\xd8\xff") {
        tjhandle handle = tjInitDecompress();
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        std::optional<Picture> picture;
        // The header is read first for the size; the picture is then decoded to RGB whatever the
        // JPEG's colour space, and a failed decode drops the partly filled picture.
        if (tjDecompressHeader3(handle, data, bytes.size(), &width, &height, &subsampling, &colorspace) == 0) {
            picture = Picture {width, height, 3, {}};
            picture->samples.resize(picture->rowSize() * static_cast<std::size_t>(height));
            if (tjDecompress2(handle, data, bytes.size(), picture->samples.data(), width, 0, height, TJPF_RGB, 0) != 0)
                picture.reset();
        }
        tjDestroy(handle);
        return picture;
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    const bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    // libpng converts while reading: any source with alpha, grey included, comes out RGBA, and any
    // other RGB.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Picture picture {static_cast<int>(image.width), static_cast<int>(image.height), alpha ? 4 : 3, {}};
    picture.samples.resize(picture.rowSize() * image.height);
    if (!png_image_finish_read(&image, nullptr, picture.samples.data(), 0, nullptr))
        return std::nullopt;
    return picture;
}

}  // namespace veltrano::engine::testing
