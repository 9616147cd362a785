/*
 * Resizes a picture into a canvas of fixed size by box averaging. fitPicture fills the whole
 * canvas with edgeMedian's colour. It then picks one scale factor so the picture fits both sides,
 * and has drawScaled paint it centred over that fill. drawScaled takes weights for each axis from
 * spansFor. It first sums the source rows each output row covers into one float row, then sums
 * that row's columns into each output pixel.
 */
#include "engine/package/PictureFit.h"

#include <algorithm>
#include <cmath>

namespace veltrano::engine {

namespace {

// The old pixels one new pixel covers along an axis, from `first` on, and the share of each.
struct Span {
    // Index of the first old pixel the new one overlaps; weights[k] belongs to old pixel first +
    // k.
    int first = 0;
    std::vector<float> weights;
};

std::vector<Span> spansFor(int oldLength, int newLength)
{
    std::vector<Span> spans(static_cast<std::size_t>(newLength));
    // Old pixels per new one: below 1 when enlarging, above 1 when shrinking.
    const double step = static_cast<double>(oldLength) / newLength;
    for (int i = 0; i < newLength; ++i) {
        const double from = i * step;
        const double to = (i + 1) * step;
        Span& span = spans[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(from);
        // Capped at the last old pixel, in case rounding puts `to` past oldLength.
        const int last = std::min(oldLength - 1, static_cast<int>(std::ceil(to)) - 1);
        // Each weight is the overlap with old pixel j divided by step, so a span's weights sum to
        // 1. For 5 old pixels into 2, step is 2.5 and the spans are 0.4, 0.4, 0.2 from pixel 0 and
        // 0.2, 0.4, 0.4 from pixel 2.
        for (int j = span.first; j <= last; ++j)
            span.weights.push_back(static_cast<float>((std::min(to, j + 1.0) - std::max(from, double(j))) / step));
    }
    return spans;
}

// Each channel's median over the pixels on the picture's edge.
std::vector<std::uint8_t> edgeMedian(const Picture& picture)
{
    const auto channels = static_cast<std::size_t>(picture.channels);
    std::vector<std::vector<std::uint8_t>> values(channels);
    const auto take = [&](int x, int y) {
        const std::uint8_t* pixel = picture.samples.data() + static_cast<std::size_t>(y) * picture.rowSize()
                                    + static_cast<std::size_t>(x) * channels;
        for (std::size_t c = 0; c < channels; ++c)
            values[c].push_back(pixel[c]);
    };
    // The top and bottom rows are taken whole, then the columns between them, so corners count
    // once and a one-row or one-column picture is taken once.
    for (int x = 0; x < picture.width; ++x) {
        take(x, 0);
        if (picture.height > 1)
            take(x, picture.height - 1);
    }
    for (int y = 1; y + 1 < picture.height; ++y) {
        take(0, y);
        if (picture.width > 1)
            take(picture.width - 1, y);
    }
    std::vector<std::uint8_t> median(channels);
    for (std::size_t c = 0; c < channels; ++c) {
        // For an even count this is the upper of the two middle values.
        auto middle = values[c].begin() + static_cast<std::ptrdiff_t>(values[c].size() / 2);
        std::nth_element(values[c].begin(), middle, values[c].end());
        median[c] = *middle;
    }
    return median;
}

// Scales `picture` into the `width` x `height` pixels of `canvas` from (left, top), a row of the
// result at a time, so that memory holds one row of sums beside the two pictures. Colour is
// weighted by alpha, so that transparent pixels lend none. The channels are fixed at compile time:
// this runs for every sample of the picture.
template <int channels>
void drawScaled(const Picture& picture, Picture& canvas, int left, int top, int width, int height)
{
    // Index of the alpha channel, or -1 when the picture has none.
    constexpr int alpha = channels == 2 || channels == 4 ? channels - 1 : -1;
    const std::vector<Span> across = spansFor(picture.width, width);
    const std::vector<Span> down = spansFor(picture.height, height);
    // Sums for one source row's width, since the vertical pass runs before the horizontal one.
    std::vector<float> row(picture.rowSize());
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        const Span& rows = down[static_cast<std::size_t>(y)];
        for (std::size_t k = 0; k < rows.weights.size(); ++k) {
            const std::uint8_t* pixel = picture.samples.data() + (rows.first + k) * picture.rowSize();
            const float share = rows.weights[k];
            if constexpr (alpha < 0) {
                for (std::size_t i = 0; i < row.size(); ++i)
                    row[i] += share * pixel[i];
                continue;
            }
            for (float* sums = row.data(); sums != row.data() + row.size(); sums += channels, pixel += channels) {
                // Colour is premultiplied by alpha as it is summed, while the alpha channel itself
                // is summed with the plain share.
                const float weight = share * pixel[alpha] * (1.0f / 255);
                for (int c = 0; c < channels; ++c)
                    sums[c] += (c == alpha ? share : weight) * pixel[c];
            }
        }
        std::uint8_t* target = canvas.samples.data() + static_cast<std::size_t>(top + y) * canvas.rowSize()
                               + static_cast<std::size_t>(left * channels);
        for (const Span& columns : across) {
            float sums[channels] = {};
            const float* pixel = row.data() + columns.first * channels;
            for (const float share : columns.weights) {
                for (int c = 0; c < channels; ++c)
                    sums[c] += share * pixel[c];
                pixel += channels;
            }
            // Dividing by the summed alpha undoes the premultiplying. Half of an opaque red pixel
            // and half of a transparent one give red 127.5 and alpha 127.5, so red comes out 255
            // at alpha 128.
            const float coverage = alpha < 0 ? 255.0f : sums[alpha];
            for (int c = 0; c < channels; ++c) {
                // Fully transparent results get colour 0; adding 0.5 before the cast rounds to the
                // nearest value.
                const float value = c == alpha || alpha < 0 ? sums[c] : coverage > 0 ? sums[c] * 255.0f / coverage : 0;
                *target++ = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
            }
        }
    }
}

void drawScaled(const Picture& picture, Picture& canvas, int left, int top, int width, int height)
{
    switch (picture.channels) {
    case 1: return drawScaled<1>(picture, canvas, left, top, width, height);
    case 2: return drawScaled<2>(picture, canvas, left, top, width, height);
    case 3: return drawScaled<3>(picture, canvas, left, top, width, height);
    // Any count but 1, 2 or 3 goes to the four-channel version.
    default: return drawScaled<4>(picture, canvas, left, top, width, height);
    }
}

}  // namespace

Picture fitPicture(const Picture& picture, int width, int height)
{
    Picture canvas {width, height, picture.channels, {}};
    const std::vector<std::uint8_t> band = edgeMedian(picture);
    canvas.samples.resize(canvas.rowSize() * static_cast<std::size_t>(height));
    const auto firstRow = canvas.samples.begin() + static_cast<std::ptrdiff_t>(canvas.rowSize());
    // Only the first row is filled pixel by pixel; the rest are copies of it.
    for (auto pixel = canvas.samples.begin(); pixel != firstRow; pixel += picture.channels)
        std::copy(band.begin(), band.end(), pixel);
    for (auto row = firstRow; row != canvas.samples.end(); row += static_cast<std::ptrdiff_t>(canvas.rowSize()))
        std::copy(canvas.samples.begin(), firstRow, row);
    // The smaller ratio keeps the whole picture inside: 400 x 300 into 200 x 200 gives 0.5, so 200
    // x 150 is drawn from top 25.
    const double scale = std::min(static_cast<double>(width) / picture.width, static_cast<double>(height) / picture.height);
    // At least one pixel each way, and never wider or taller than the canvas after rounding.
    const int scaledWidth = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, width);
    const int scaledHeight = std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, height);
    drawScaled(picture, canvas, (width - scaledWidth) / 2, (height - scaledHeight) / 2, scaledWidth, scaledHeight);
    return canvas;
}

}  // namespace veltrano::engine
