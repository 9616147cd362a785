/*
 * Finds a deck's thumbnail picture and checks what a rotation did to it.
 * expectThumbnailFollowsPage is the entry point: when the page size changed and the old thumbnail
 * decodes with a long side of at most 4096 pixels, it calls expectThumbnailRefitted, which expects
 * the old picture scaled into the new page's proportions and centred, with any bands around it in
 * the old picture's plain edge colour. In every other case the thumbnail entry must be left
 * exactly as it was. The helpers above read single pixels, interpolate between them and find that
 * edge colour.
 */
#include "ThumbnailChecks.h"

#include "PictureFixture.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace veltrano::engine::testing {

namespace {

// Colour weighted by alpha, so that the colour of a clear pixel does not count.
double sample(const Picture& picture, int x, int y, int channel)
{
    // Pixels are stored row by row with their channels interleaved, so a pixel's first byte lies y
    // rows of rowSize() bytes plus x pixels of `channels` bytes in.
    const std::uint8_t* pixel = picture.samples.data() + y * picture.rowSize() + x * picture.channels;
    if (picture.channels == 4 && channel < 3)
        return pixel[channel] * pixel[3] / 255.0;
    return pixel[channel];
}

// The picture between its pixels' centres, (0, 0) the centre of the first.
double between(const Picture& picture, double x, double y, int channel)
{
    x = std::clamp(x, 0.0, picture.width - 1.0);
    y = std::clamp(y, 0.0, picture.height - 1.0);
    // Capping left at width - 2 keeps right = left + 1 inside the picture; for a picture one pixel
    // wide both are 0.
    const int left = std::min(static_cast<int>(x), picture.width - 2 < 0 ? 0 : picture.width - 2);
    const int top = std::min(static_cast<int>(y), picture.height - 2 < 0 ? 0 : picture.height - 2);
    const int right = std::min(left + 1, picture.width - 1);
    const int bottom = std::min(top + 1, picture.height - 1);
    // x = 2.25 gives left 2, right 3 and fx 0.25, so the value is 0.75 of pixel 2 plus 0.25 of
    // pixel 3, then the same blend between rows.
    const double fx = x - left;
    const double fy = y - top;
    const double upper = sample(picture, left, top, channel) * (1 - fx) + sample(picture, right, top, channel) * fx;
    const double lower = sample(picture, left, bottom, channel) * (1 - fx) + sample(picture, right, bottom, channel) * fx;
    return upper * (1 - fy) + lower * fy;
}

// Each channel's median over the edge pixels, where the edge is plain (nine in ten of its pixels
// near that colour); nothing where it is not, whose bands may take the median of another colour
// space.
std::optional<std::vector<double>> plainEdgeColour(const Picture& picture)
{
    std::vector<std::vector<double>> edge;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Only pixels in the first or last row or column are collected.
            if (x != 0 && y != 0 && x != picture.width - 1 && y != picture.height - 1)
                continue;
            edge.emplace_back();
            for (int c = 0; c < picture.channels; ++c)
                edge.back().push_back(sample(picture, x, y, c));
        }
    }
    std::vector<double> median;
    for (int c = 0; c < picture.channels; ++c) {
        std::vector<double> values;
        for (const auto& pixel : edge)
            values.push_back(pixel[static_cast<std::size_t>(c)]);
        // nth_element puts the middle value at size / 2; for an even count that is the upper of
        // the two middle values.
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        median.push_back(values[values.size() / 2]);
    }
    const auto near = std::count_if(edge.begin(), edge.end(), [&](const std::vector<double>& pixel) {
        for (std::size_t c = 0; c < pixel.size(); ++c) {
            if (std::abs(pixel[c] - median[c]) > 16)
                return false;
        }
        return true;
    });
    // At least nine in ten edge pixels must have every channel within 16 of the median: of 100
    // edge pixels, 90 must be near.
    if (near * 10 < static_cast<long>(edge.size()) * 9)
        return std::nullopt;
    return median;
}

}  // namespace

std::optional<std::string> thumbnailPartOf(const std::string& deckPath)
{
    const auto names = rawEntries(deckPath);
    const auto has = [&](const std::string& name) {
        return std::any_of(names.begin(), names.end(), [&](const RawEntry& entry) { return entry.name == name; });
    };
    // The ODF package's fixed thumbnail entry is tried first; otherwise the OOXML package
    // relationships are searched for a thumbnail whose target exists.
    if (has("Thumbnails/thumbnail.png"))
        return "Thumbnails/thumbnail.png";
    if (!has("_rels/.rels"))
        return std::nullopt;
    pugi::xml_document rels;
    rels.load_string(entryBytes(deckPath, "_rels/.rels").c_str());
    for (pugi::xml_node relationship : rels.document_element().children()) {
        const std::string type = relationship.attribute("Type").value();
        const std::string target = relationship.attribute("Target").value();
        // Zip entry names carry no leading slash, so an absolute target is compared and returned
        // without it.
        if (type.ends_with("/metadata/thumbnail") && has(target.substr(target.front() == '/' ? 1 : 0)))
            return target.substr(target.front() == '/' ? 1 : 0);
    }
    return std::nullopt;
}

void expectThumbnailRefitted(const std::string& before, const std::string& after, double pageWidth,
                             double pageHeight, double tolerance)
{
    // The first three bytes serve as the file signature, so a picture must keep its format.
    ASSERT_EQ(before.substr(0, 3), after.substr(0, 3)) << "the thumbnail changed its format";
    const auto old = decodedPicture(before);
    const auto now = decodedPicture(after);
    ASSERT_TRUE(old && now) << "a thumbnail does not decode";
    ASSERT_EQ(old->channels, now->channels);
    const int longSide = std::max(old->width, old->height);
    // For an old 256 x 192 thumbnail and a 540 x 720 page, the long side stays 256 and the short
    // side must be 256 * 540 / 720 = 192, laid out 192 x 256.
    ASSERT_EQ(std::max(now->width, now->height), longSide) << now->width << " x " << now->height;
    const double shortSide = longSide * std::min(pageWidth, pageHeight) / std::max(pageWidth, pageHeight);
    ASSERT_NEAR(std::min(now->width, now->height), shortSide, 1.0) << now->width << " x " << now->height;
    ASSERT_EQ(now->width >= now->height, pageWidth >= pageHeight) << "turned the wrong way";

    // The smaller ratio makes the whole old picture fit: in the example above min(192 / 256, 256 /
    // 192) = 0.75 scales it to 192 x 144, centred with left 0 and top (256 - 144) / 2 = 56.
    const double scale = std::min(static_cast<double>(now->width) / old->width,
                                  static_cast<double>(now->height) / old->height);
    const double left = (now->width - old->width * scale) / 2;
    const double top = (now->height - old->height * scale) / 2;
    const auto band = plainEdgeColour(*old);
    double middleSum = 0, bandSum = 0;
    long middleCount = 0, bandCount = 0;
    constexpr double margin = 2;  // pixels where the picture meets its bands mix both
    for (int y = 0; y < now->height; ++y) {
        for (int x = 0; x < now->width; ++x) {
            // Pixels within the margin of the picture's edge are neither inside nor outside and
            // are not checked.
            const bool inside = x >= left + margin && x + 1 <= now->width - left - margin && y >= top + margin
                             && y + 1 <= now->height - top - margin;
            const bool outside = x + 1 <= left - margin || x >= now->width - left + margin || y + 1 <= top - margin
                              || y >= now->height - top + margin;
            for (int c = 0; c < now->channels; ++c) {
                if (inside) {
                    // The centre of the new pixel is mapped back into the old picture; the final
                    // 0.5 shifts to between's coordinates, where (0, 0) is the first pixel's
                    // centre.
                    const double expected = between(*old, (x + 0.5 - left) / scale - 0.5, (y + 0.5 - top) / scale - 0.5, c);
                    middleSum += std::abs(sample(*now, x, y, c) - expected);
                    ++middleCount;
                } else if (outside && band) {
                    bandSum += std::abs(sample(*now, x, y, c) - (*band)[static_cast<std::size_t>(c)]);
                    ++bandCount;
                }
            }
        }
    }
    // Fails when the picture is so small that no pixel lies inside the margin, rather than
    // dividing by zero below.
    ASSERT_GT(middleCount, 0);
    // The tolerance bounds the mean absolute difference per channel sample.
    EXPECT_LE(middleSum / middleCount, tolerance) << "the middle is not the old picture scaled";
    if (bandCount > 0) {
        EXPECT_LE(bandSum / bandCount, tolerance) << "the bands are not the colour of the old picture's edge";
    }
}

void expectThumbnailFollowsPage(const std::string& originalPath, const std::string& rotatedPath, double oldWidth,
                                double oldHeight, double newWidth, double newHeight)
{
    const auto part = thumbnailPartOf(originalPath);
    // A deck without a thumbnail has nothing to check.
    if (!part)
        return;
    SCOPED_TRACE(*part);
    const std::string before = entryBytes(originalPath, *part);
    const auto old = decodedPicture(before);
    const bool pageChanged = oldWidth != newWidth || oldHeight != newHeight;
    if (pageChanged && old && std::max(old->width, old->height) <= 4096) {
        // Real pictures hold text and edges, which scale less smoothly than the tests' own.
        constexpr double tolerance = 8;
        expectThumbnailRefitted(before, entryBytes(rotatedPath, *part), newWidth, newHeight, tolerance);
        return;
    }
    // Otherwise, with an unchanged page or a picture that does not decode or is too large, the
    // entry's raw record must compare equal to the one in the original.
    const auto unchanged = [&](const RawEntry& entry) { return entry.name == *part; };
    const auto beforeEntries = rawEntries(originalPath);
    const auto afterEntries = rawEntries(rotatedPath);
    const auto oldEntry = std::find_if(beforeEntries.begin(), beforeEntries.end(), unchanged);
    const auto newEntry = std::find_if(afterEntries.begin(), afterEntries.end(), unchanged);
    ASSERT_TRUE(newEntry != afterEntries.end());
    EXPECT_TRUE(*oldEntry == *newEntry) << "a thumbnail that cannot be drawn again was rewritten";
}

}  // namespace veltrano::engine::testing
