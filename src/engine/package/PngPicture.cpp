#include "engine/package/PngPicture.h"

#include <png.h>

#include <new>
#include <vector>

namespace veltrano::engine {

namespace {

constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";

// libpng reports through these; its own would print to the standard error.
[[noreturn]] void stopWriting(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void appendToString(png_structp png, png_bytep data, std::size_t length)
{
    try {
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");  // an exception must not cross libpng's frames
    }
}

void flushNothing(png_structp) {}

// Without objects of its own between setjmp and the end, as longjmp requires.
bool writePng(const Picture& picture, png_bytepp rows, std::string& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopWriting, ignoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    constexpr int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                   PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_write_fn(png, &out, appendToString, flushNothing);
    // zlib's fastest level and one filter for every row, instead of the best of five: five times
    // faster than libpng's defaults (a 512 x 384 picture in 5 ms instead of 25), a little larger.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 colourTypes[picture.channels - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool looksLikePng(std::string_view bytes)
{
    return bytes.substr(0, signature.size()) == signature;
}

std::optional<Picture> decodePng(std::string_view bytes, int longestSide)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    // On a failure libpng has freed the image itself.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    if (image.width < 1 || image.height < 1 || image.width > static_cast<png_uint_32>(longestSide)
        || image.height > static_cast<png_uint_32>(longestSide)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format &= PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA;  // 8 bits, no palette
    Picture picture {static_cast<int>(image.width), static_cast<int>(image.height),
                     static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format)), {}};
    picture.samples.resize(picture.rowSize() * image.height);
    if (!png_image_finish_read(&image, nullptr, picture.samples.data(), 0, nullptr))
        return std::nullopt;
    return picture;
}

std::optional<std::string> encodePng(const Picture& picture)
{
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(picture.samples.data() + y * picture.rowSize());
    std::string out;
    if (!writePng(picture, rows.data(), out))
        return std::nullopt;
    return out;
}

}  // namespace veltrano::engine
