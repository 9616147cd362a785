#pragma once

#include <optional>
#include <string>

namespace veltrano::engine::testing {

// The part holding a deck's thumbnail: OOXML's through the package's relationships, ODF's
// Thumbnails/thumbnail.png; nothing when it has none.
std::optional<std::string> thumbnailPartOf(const std::string& deckPath);

// Expects `after` to be the JPEG or PNG picture `before` drawn again for a page of the given
// proportions: the same format, as many pixels on the long side, the page's proportions, in the
// middle the old picture scaled by one factor and centred, around it the colour of the old
// picture's edge where that is plain. The mean difference of a sample (0 to 255; colour weighted by alpha) to what is
// expected may be at most `tolerance`, in the middle and in the bands alike.
void expectThumbnailRefitted(const std::string& before, const std::string& after, double pageWidth,
                             double pageHeight, double tolerance);

// The thumbnail of a deck whose slides were re-oriented: where the page changed and the old one
// is a JPEG or PNG of at most 4096 pixels a side that decodes, it was drawn again as
// `expectThumbnailRefitted` says (the pages in any one unit); any other kept its bytes.
void expectThumbnailFollowsPage(const std::string& originalPath, const std::string& rotatedPath, double oldWidth,
                                double oldHeight, double newWidth, double newHeight);

}  // namespace veltrano::engine::testing
