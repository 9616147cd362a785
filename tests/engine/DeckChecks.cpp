/*
 * Checks that a re-oriented deck keeps the original's content in place. It walks both zips entry
 * by entry and, for each slide, layout, master, notes or handout page, compares the named
 * top-level shape boxes against a uniform scale plus centring taken from the sldSz and notesSz
 * sizes. From each page it follows graphic frames through the page's relationships to chart parts
 * and SmartArt drawings. It checks their text, line and marker sizes, and the drawing's shape
 * boxes scaled by the frame's factor. A set of already checked parts makes a part shared by
 * several pages checked only once, with the scale of the first page that frames it.
 */
#include "DeckChecks.h"

#include "ThumbnailChecks.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace veltrano::engine::testing {

namespace {

// Matches on the local name, so prefixed and unprefixed elements compare alike. When nothing
// matches, pugixml's empty node answers later calls with empty results, so chains such as
// childNamed(childNamed(...)) end empty instead of failing.
pugi::xml_node childNamed(const pugi::xml_node& parent, std::string_view name)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (localName(node.name()) == name)
            return node;
    }
    return {};
}

// Turns a measure with an optional unit suffix into EMU, e.g. "0.5in" gives 0.5 * 914400 = 457200.
// A bare number, or any other suffix, is returned unchanged. An empty attribute parses to 0.
double length(const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    const std::string unit = end;
    if (unit == "in")
        return value * 914400;
    if (unit == "mm")
        return value * 36000;
    if (unit == "cm")
        return value * 360000;
    if (unit == "pt")
        return value * 12700;
    return value;
}

// True only when pugixml loaded the bytes without error.
bool parse(pugi::xml_document& document, const std::string& bytes)
{
    return static_cast<bool>(document.load_buffer(bytes.data(), bytes.size()));
}

// Any exception from entryBytes becomes an empty result, so callers treat an unreadable entry as
// absent.
std::optional<std::string> tryEntry(const std::string& path, const std::string& name)
{
    try {
        return entryBytes(path, name);
    } catch (...) {
        return std::nullopt;
    }
}

// Local names of the root elements that mark a part as a page sized by sldSz (first set) or by
// notesSz (second set).
const std::set<std::string_view> slidePages = {"sld", "sldLayout", "sldMaster"};
const std::set<std::string_view> notesPages = {"notes", "notesMaster", "handoutMaster"};
// Besides pages and the presentation, the parts a re-orientation may rewrite: the drawings of
// SmartArt diagrams and charts.
const std::set<std::string_view> framedRoots = {"drawing", "chartSpace"};

// Keeps the trailing slash: "ppt/slides/slide1.xml" gives "ppt/slides/", and a name without a
// slash gives "".
std::string folderOf(const std::string& part)
{
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// "ppt/slides/slide1.xml" gives "ppt/slides/_rels/slide1.xml.rels", and a root-level "a.xml" gives
// "_rels/a.xml.rels".
std::string relsPartOf(const std::string& part)
{
    const auto slash = part.rfind('/');
    return folderOf(part) + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

// A relationship target as a part name ("../charts/chart1.xml" from a slide is "ppt/charts/chart1.xml").
std::string resolved(const std::string& source, const std::string& target)
{
    // A target with a leading slash is package-absolute; any other is joined to the source's
    // folder. Empty and "." segments are dropped, and ".." removes the previous segment, or is
    // dropped when none is left. Trace: "ppt/slides/" + "../charts/chart1.xml" builds ppt, slides,
    // then pops slides, then adds charts and chart1.xml.
    std::vector<std::string> segments;
    const std::string path = !target.empty() && target.front() == '/' ? target.substr(1) : folderOf(source) + target;
    std::size_t start = 0;
    // The <= lets the last segment be read even when it is empty, since find returns npos and min
    // clamps it to the size.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == ".." && !segments.empty())
            segments.pop_back();
        else if (!segment.empty() && segment != "." && segment != "..")
            segments.push_back(segment);
        start = end + 1;
    }
    std::string joined;
    for (const std::string& segment : segments)
        joined += (joined.empty() ? "" : "/") + segment;
    return joined;
}

// Maps each internal relationship Id of a part to a resolved part name. External targets are
// skipped, and a missing or unparsable .rels yields an empty map.
std::map<std::string, std::string> relationshipTargets(const std::string& deckPath, const std::string& part)
{
    std::map<std::string, std::string> targets;
    const auto bytes = tryEntry(deckPath, relsPartOf(part));
    pugi::xml_document rels;
    if (!bytes || !parse(rels, *bytes))
        return targets;
    for (pugi::xml_node node : rels.document_element().children()) {
        if (std::string_view(node.attribute("TargetMode").value()) != "External")
            targets[node.attribute("Id").value()] = resolved(part, node.attribute("Target").value());
    }
    return targets;
}

// Returns the value of the first prefixed attribute with this local name (r:id, r:dm and the
// like). Unprefixed attributes are ignored, and the result is empty when none matches.
std::string prefixedAttribute(const pugi::xml_node& node, std::string_view name)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        const std::string_view full = attribute.name();
        if (full.find(':') != std::string_view::npos && localName(attribute.name()) == name)
            return attribute.value();
    }
    return {};
}

// A missing off or ext element gives zeros through empty attribute values.
Box boxOf(const pugi::xml_node& transform)
{
    const pugi::xml_node offset = childNamed(transform, "off");
    const pugi::xml_node extent = childNamed(transform, "ext");
    return {length(offset.attribute("x").value()), length(offset.attribute("y").value()),
            length(extent.attribute("cx").value()), length(extent.attribute("cy").value())};
}

// A diagram drawing or chart that a graphic frame on a page draws, and the frame's box.
struct FramedPart {
    // An unknown relationship id leaves this empty, because the map lookup inserts an empty
    // string.
    std::string part;
    Box frame;
};

// Descends through groups and both branches of markup-compatibility blocks, so a frame present in
// Choice and Fallback is collected twice. The page's relationships load on the first frame and
// reload on each frame while the map stays empty.
void collectFramed(const pugi::xml_node& parent, const std::string& deckPath, const std::string& page,
                   std::map<std::string, std::string>& targets, std::vector<FramedPart>& found)
{
    for (pugi::xml_node node : parent.children()) {
        const std::string_view name = localName(node.name());
        if (name == "grpSp" || name == "AlternateContent" || name == "Choice" || name == "Fallback") {
            collectFramed(node, deckPath, page, targets, found);
            continue;
        }
        if (name != "graphicFrame")
            continue;
        if (targets.empty())
            targets = relationshipTargets(deckPath, page);
        // graphic, then graphicData, then its first child: a chart reference or a diagram's
        // relIds.
        const pugi::xml_node data = childNamed(node, "graphic").first_child().first_child();
        const Box frame = boxOf(childNamed(node, "xfrm"));
        if (localName(data.name()) == "chart") {
            found.push_back({targets[prefixedAttribute(data, "id")], frame});
        } else if (localName(data.name()) == "relIds") {
            // The diagram's data names its drawing by a relationship of the page.
            pugi::xml_document model;
            const auto bytes = tryEntry(deckPath, targets[prefixedAttribute(data, "dm")]);
            // A diagram whose data model is missing or unparsable contributes no entry, which
            // shifts the pairing of frames that the caller compares by index.
            if (!bytes || !parse(model, *bytes))
                continue;
            const pugi::xml_node drawing = model.find_node([](const pugi::xml_node& n) {
                return localName(n.name()) == "dataModelExt";
            });
            if (drawing)
                found.push_back({targets[drawing.attribute("relId").value()], frame});
        }
    }
}

// Only frames under cSld/spTree are seen, in document order, and that order pairs old frames with
// new ones.
std::vector<FramedPart> framedPartsOf(const std::string& deckPath, const std::string& page, const pugi::xml_node& root)
{
    std::map<std::string, std::string> targets;
    std::vector<FramedPart> found;
    collectFramed(childNamed(childNamed(root, "cSld"), "spTree"), deckPath, page, targets, found);
    return found;
}

// Every text size, line width and marker size in a part, in document order, with how it maps:
// font sizes stay within 1 pt to 4000 pt, markers within 2 pt to 72 pt.
struct Size {
    // The value in the file's own unit, and the range its scaled value is clamped to.
    double value, minimum, maximum;
};

// Units differ by kind: sz is in hundredths of a point, so 100 to 400000; line w is in EMU; marker
// size is in whole points. Returning false from the predicate makes find_node visit the whole
// tree. Example: sz 1800 at scale 0.75 is expected as 1350.
std::vector<Size> sizesIn(const pugi::xml_node& root)
{
    std::vector<Size> sizes;
    root.find_node([&](const pugi::xml_node& node) {
        const std::string_view name = localName(node.name());
        if (name == "rPr" || name == "defRPr" || name == "endParaRPr") {
            if (const pugi::xml_attribute size = node.attribute("sz"))
                sizes.push_back({size.as_double(), 100, 400000});
        } else if (name == "ln") {
            if (const pugi::xml_attribute width = node.attribute("w"))
                sizes.push_back({width.as_double(), 0, 20116800});
        } else if (name == "size" && localName(node.parent().name()) == "marker") {
            sizes.push_back({node.attribute("val").as_double(), 2, 72});
        }
        return false;
    });
    return sizes;
}

// The top-level shapes of a diagram drawing and the boxes of their text, in order.
std::vector<Box> drawnBoxes(const pugi::xml_node& root)
{
    // Each top-level shape gives its own box and then, if present, its text box, so the lists pair
    // up only when both drawings have the same layout.
    std::vector<Box> boxes;
    for (pugi::xml_node shape : childNamed(root, "spTree").children()) {
        const std::string_view name = localName(shape.name());
        if (name != "sp" && name != "grpSp")
            continue;
        boxes.push_back(boxOf(childNamed(childNamed(shape, name == "sp" ? "spPr" : "grpSpPr"), "xfrm")));
        if (const pugi::xml_node text = childNamed(shape, "txXfrm"))
            boxes.push_back(boxOf(text));
    }
    return boxes;
}

// The tolerance widens the allowed area on all four sides.
bool inside(const Box& box, double width, double height, double tolerance)
{
    return box.x >= -tolerance && box.y >= -tolerance && box.x + box.cx <= width + tolerance
        && box.y + box.cy <= height + tolerance;
}

// A drawing's shapes keep their place in their frame, scaled as the frame was; its text and
// lines, and a chart's, take the page's factor.
void expectFramedPartMapped(const std::string& originalPath, const std::string& rotatedPath, const FramedPart& before,
                            const FramedPart& after, double pageScale)
{
    // Sizes are paired by position, so both parts must list them in the same order.
    SCOPED_TRACE(before.part);
    pugi::xml_document oldDocument;
    pugi::xml_document newDocument;
    // A part the original lacks or cannot parse is not mapped; one it has must still be there.
    const auto oldBytes = tryEntry(originalPath, before.part);
    if (!oldBytes || !parse(oldDocument, *oldBytes))
        return;
    const auto newBytes = tryEntry(rotatedPath, after.part);
    ASSERT_TRUE(newBytes && parse(newDocument, *newBytes)) << "the rotated deck lost " << after.part;
    const auto oldSizes = sizesIn(oldDocument.document_element());
    const auto newSizes = sizesIn(newDocument.document_element());
    ASSERT_EQ(oldSizes.size(), newSizes.size());
    for (std::size_t i = 0; i < oldSizes.size(); ++i) {
        const Size& old = oldSizes[i];
        EXPECT_NEAR(newSizes[i].value, std::clamp(old.value * pageScale, old.minimum, old.maximum), 1.0)
            << "size " << i << " not scaled by the frame's factor " << pageScale;
    }
    // Only diagram drawings have shape boxes to compare; chart parts stop after their sizes.
    if (localName(oldDocument.document_element().name()) != "drawing")
        return;
    // The factor comes from widths alone; a zero-width old frame gives 1. Example: a frame going
    // from 6000000 to 4500000 EMU gives 0.75, so a drawn x of 2000000 is expected at 1500000.
    const double frameScale = before.frame.cx > 0 ? after.frame.cx / before.frame.cx : 1;
    const auto oldBoxes = drawnBoxes(oldDocument.document_element());
    const auto newBoxes = drawnBoxes(newDocument.document_element());
    ASSERT_EQ(oldBoxes.size(), newBoxes.size());
    for (std::size_t i = 0; i < oldBoxes.size(); ++i) {
        const Box& old = oldBoxes[i];
        const Box& now = newBoxes[i];
        SCOPED_TRACE("drawn box " + std::to_string(i));
        EXPECT_NEAR(now.x, old.x * frameScale, 2.0);
        EXPECT_NEAR(now.y, old.y * frameScale, 2.0);
        EXPECT_NEAR(now.cx, old.cx * frameScale, 2.0);
        EXPECT_NEAR(now.cy, old.cy * frameScale, 2.0);
        // Only a box that fitted its old frame must fit the new one; one that already overhung may
        // keep doing so.
        if (inside(old, before.frame.cx, before.frame.cy, 0)) {
            EXPECT_TRUE(inside(now, after.frame.cx, after.frame.cy, 2.0)) << "runs out of its frame";
        }
    }
}

}  // namespace

// Finds the package relationship whose Type ends in "/officeDocument" (15 characters) and strips a
// leading slash from its target. Returns empty when no such relationship exists.
std::string mainPartName(const std::string& deckPath)
{
    pugi::xml_document rels;
    parse(rels, entryBytes(deckPath, "_rels/.rels"));
    for (pugi::xml_node node : rels.document_element().children()) {
        const std::string type = node.attribute("Type").value();
        if (type.size() > 15 && type.substr(type.size() - 15) == "/officeDocument") {
            std::string target = node.attribute("Target").value();
            return target.front() == '/' ? target.substr(1) : target;
        }
    }
    return {};
}

// Sizes missing from the presentation come back as 0.
PageSizes pageSizesOnDisk(const std::string& deckPath)
{
    pugi::xml_document presentation;
    parse(presentation, entryBytes(deckPath, mainPartName(deckPath)));
    const pugi::xml_node root = presentation.document_element();
    const pugi::xml_node slide = childNamed(root, "sldSz");
    const pugi::xml_node notes = childNamed(root, "notesSz");
    return {length(slide.attribute("cx").value()), length(slide.attribute("cy").value()),
            length(notes.attribute("cx").value()), length(notes.attribute("cy").value())};
}

// Keys top-level shapes by their cNvPr name, so shapes sharing a name collapse to the last one. A
// shape is skipped when it lacks both off and ext, such as a placeholder that inherits its
// geometry. A graphic frame carries xfrm directly instead of inside spPr.
static std::map<std::string, Box> boxesIn(const pugi::xml_node& root)
{
    std::map<std::string, Box> boxes;
    const pugi::xml_node tree = childNamed(childNamed(root, "cSld"), "spTree");
    for (pugi::xml_node shape : tree.children()) {
        pugi::xml_node nonVisual;
        pugi::xml_node transform;
        for (pugi::xml_node part : shape.children()) {
            const std::string_view name = localName(part.name());
            if (name.substr(0, 2) == "nv")
                nonVisual = childNamed(part, "cNvPr");
            else if (name == "spPr" || name == "grpSpPr")
                transform = childNamed(part, "xfrm");
            else if (name == "xfrm")
                transform = part;
        }
        if (!nonVisual || !childNamed(transform, "off") || !childNamed(transform, "ext"))
            continue;
        boxes[nonVisual.attribute("name").value()] = boxOf(transform);
    }
    return boxes;
}

std::map<std::string, Box> topLevelBoxes(const std::string& deckPath, const std::string& partName)
{
    pugi::xml_document document;
    parse(document, entryBytes(deckPath, partName));
    return boxesIn(document.document_element());
}

// Entries are paired by index and must keep their order and names. An entry whose bytes did not
// change must also keep its raw zip entry equal.
void expectFaithfulRotation(const std::string& originalPath, const std::string& rotatedPath)
{
    EXPECT_TRUE(isConsistentZip(rotatedPath)) << "a local header disagrees with the central directory";
    const auto before = rawEntries(originalPath);
    const auto after = rawEntries(rotatedPath);
    ASSERT_EQ(before.size(), after.size());
    const PageSizes oldSizes = pageSizesOnDisk(originalPath);
    const PageSizes newSizes = pageSizesOnDisk(rotatedPath);
    const std::string mainPart = mainPartName(originalPath);
    std::set<std::string> framedChecked;
    expectThumbnailFollowsPage(originalPath, rotatedPath, oldSizes.slideWidth, oldSizes.slideHeight,
                               newSizes.slideWidth, newSizes.slideHeight);

    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        ASSERT_EQ(before[i].name, after[i].name);
        const auto oldBytes = tryEntry(originalPath, before[i].name);
        const auto newBytes = tryEntry(rotatedPath, after[i].name);
        ASSERT_EQ(oldBytes.has_value(), newBytes.has_value());
        if (!oldBytes)
            continue;
        const bool unchanged = *oldBytes == *newBytes;
        if (unchanged) {
            EXPECT_TRUE(before[i] == after[i]) << "an unchanged entry was rewritten";
        }
        const std::string& name = before[i].name;
        if (name.size() < 4 || name.substr(name.size() - 4) != ".xml")
            continue;
        pugi::xml_document oldDocument;
        pugi::xml_document newDocument;
        if (!parse(oldDocument, *oldBytes) || !parse(newDocument, *newBytes))
            continue;
        const std::string_view kind = localName(oldDocument.document_element().name());
        const bool slide = slidePages.count(kind) > 0;
        // Any other XML part may change only if it is the presentation part or a chart or diagram
        // drawing.
        if (!slide && notesPages.count(kind) == 0) {
            EXPECT_TRUE(unchanged || before[i].name == mainPart || framedRoots.count(kind) > 0)
                << "rewritten, though nothing in it follows the page";
            continue;
        }
        const double oldW = slide ? oldSizes.slideWidth : oldSizes.notesWidth;
        const double oldH = slide ? oldSizes.slideHeight : oldSizes.notesHeight;
        const double newW = slide ? newSizes.slideWidth : newSizes.notesWidth;
        const double newH = slide ? newSizes.slideHeight : newSizes.notesHeight;
        // The smaller ratio keeps the whole old page on the new one. Example: 9144000 x 6858000 to
        // 6858000 x 9144000 gives min(0.75, 1.333) = 0.75.
        const double scale = std::min(newW / oldW, newH / oldH);
        const auto oldFramed = framedPartsOf(originalPath, before[i].name, oldDocument.document_element());
        const auto newFramed = framedPartsOf(rotatedPath, after[i].name, newDocument.document_element());
        ASSERT_EQ(oldFramed.size(), newFramed.size());
        for (std::size_t f = 0; f < oldFramed.size(); ++f) {
            // Framed parts are checked even on unchanged pages, since a shared part may be reached
            // first from one.
            if (framedChecked.insert(oldFramed[f].part).second)
                expectFramedPartMapped(originalPath, rotatedPath, oldFramed[f], newFramed[f], scale);
        }
        if (unchanged)
            continue;
        const auto oldBoxes = boxesIn(oldDocument.document_element());
        const auto newBoxes = boxesIn(newDocument.document_element());
        ASSERT_EQ(oldBoxes.size(), newBoxes.size());
        for (const auto& [name, old] : oldBoxes) {
            SCOPED_TRACE(name);
            const Box& now = newBoxes.at(name);
            // The scaled page is centred. In the example a shape at y 0 moves to (9144000 -
            // 6858000 * 0.75) / 2 = 2000250, while x stays 0 because the width fills exactly.
            EXPECT_NEAR(now.x, old.x * scale + (newW - oldW * scale) / 2, 1.0);
            EXPECT_NEAR(now.y, old.y * scale + (newH - oldH * scale) / 2, 1.0);
            EXPECT_NEAR(now.cx, old.cx * scale, 1.0);
            EXPECT_NEAR(now.cy, old.cy * scale, 1.0);
            // Uses the exact old page; the new bounds allow 1 EMU before the page and 2 past it
            // for rounding.
            const bool wasInside = old.x >= 0 && old.y >= 0 && old.x + old.cx <= oldW && old.y + old.cy <= oldH;
            if (wasInside) {
                EXPECT_TRUE(now.x >= -1 && now.y >= -1 && now.x + now.cx <= newW + 2 && now.y + now.cy <= newH + 2)
                    << "falls off the new page";
            }
        }
    }
}

// Drops everything up to the first colon: "p:sld" gives "sld", and a name without a colon is
// returned whole.
std::string_view localName(const char* name)
{
    const std::string_view text = name;
    const auto colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

}  // namespace veltrano::engine::testing
