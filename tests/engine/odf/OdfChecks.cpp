/*
 * Checks that an OpenDocument presentation, either a zip package or a single flat XML file, was
 * re-oriented faithfully. Shapes on every slide and master page must be scaled by one factor and
 * centred, embedded charts must scale with their frames, and in a package every untouched entry
 * must keep its bytes and the thumbnail must follow the page. expectFaithfulOdfRotation runs the
 * chart checks first; these fill chartParts, which then exempts those entries from byte equality.
 * Attributes are matched by local name with any prefix dropped, and lengths are compared in EMU,
 * with NaN marking anything unreadable.
 */
#include "OdfChecks.h"

#include "Scratch.h"
#include "ThumbnailChecks.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

namespace veltrano::engine::testing {

namespace {

// "draw:frame" gives "frame"; a name without a colon is returned whole.
std::string_view local(std::string_view name)
{
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Returns a null node when no child matches. pugixml yields null nodes from null nodes, so chains
// such as childNamed(childNamed(root, "body"), "chart") just end up null.
pugi::xml_node childNamed(const pugi::xml_node& parent, std::string_view name)
{
    for (pugi::xml_node node : parent.children()) {
        if (local(node.name()) == name)
            return node;
    }
    return {};
}

pugi::xml_node firstNamed(const pugi::xml_node& root, std::string_view name)
{
    return root.find_node([&](const pugi::xml_node& node) { return local(node.name()) == name; });
}

bool isPackage(const std::string& path)
{
    // "PK" opens every zip local header, so a flat XML file never matches.
    return readFile(path).substr(0, 2) == "PK";
}

// The pages of a document with the shapes right on them: slides and master pages.
std::vector<pugi::xml_node> pagesOf(const pugi::xml_node& root)
{
    std::vector<pugi::xml_node> pages;
    // The predicate always returns false, so find_node visits every node and the callback only
    // collects. A "page" counts only directly under "presentation", which is where slides sit.
    root.find_node([&](const pugi::xml_node& node) {
        const std::string_view name = local(node.name());
        if (name == "master-page" || (name == "page" && local(node.parent().name()) == "presentation"))
            pages.push_back(node);
        return false;
    });
    return pages;
}

struct Shape {
    double x, y, width, height;
};

std::vector<Shape> shapesOn(const pugi::xml_node& page)
{
    std::vector<Shape> shapes;
    for (pugi::xml_node node : page.children()) {
        // Elements with a transform are left out, since their placement is not given by x and y
        // alone; notes are not drawn on the page.
        if (node.type() != pugi::node_element || local(node.name()) == "notes" || !attributeOf(node, "transform").empty())
            continue;
        const Shape shape {emuOf(attributeOf(node, "x")), emuOf(attributeOf(node, "y")), emuOf(attributeOf(node, "width")),
                           emuOf(attributeOf(node, "height"))};
        // A shape missing any of the four lengths, or giving one in a unit emuOf does not know, is
        // skipped on both sides alike.
        if (!std::isnan(shape.x) && !std::isnan(shape.y) && !std::isnan(shape.width) && !std::isnan(shape.height))
            shapes.push_back(shape);
    }
    return shapes;
}

// The embedded objects of a document in order, with the width of the frame that shows each.
struct FramedObject {
    pugi::xml_node object;
    double frameWidth;
};

std::vector<FramedObject> framedObjects(const pugi::xml_node& root)
{
    std::vector<FramedObject> objects;
    root.find_node([&](const pugi::xml_node& node) {
        if (local(node.name()) == "object" && local(node.parent().name()) == "frame")
            objects.push_back({node, emuOf(attributeOf(node.parent(), "width"))});
        return false;
    });
    return objects;
}

bool isChart(const pugi::xml_node& root)
{
    // True when the root's body holds a chart, as in
    // office:document-content/office:body/office:chart.
    return static_cast<bool>(childNamed(childNamed(root, "body"), "chart"));
}

// Every length-valued font size and line width in a chart document, in document order.
std::vector<double> chartSizes(const pugi::xml_node& root)
{
    std::vector<double> sizes;
    root.find_node([&](const pugi::xml_node& node) {
        // Font sizes and line widths in a unit emuOf knows; percentages and relative sizes give
        // NaN and are left out.
        for (const char* name : {"font-size", "font-size-asian", "font-size-complex", "stroke-width"}) {
            const double size = emuOf(attributeOf(node, name));
            if (!std::isnan(size))
                sizes.push_back(size);
        }
        return false;
    });
    return sizes;
}

// An embedded chart is laid out at its frame's size: its own size, and the sizes of its text and
// lines, follow the frame. `oldDocuments` and `newDocuments` are the roots of its styles.xml and
// content.xml, or its inline document.
void expectChartFollowsFrame(const std::vector<pugi::xml_node>& oldDocuments, const std::vector<pugi::xml_node>& newDocuments,
                             double factor)
{
    for (std::size_t d = 0; d < oldDocuments.size(); ++d) {
        const auto oldSizes = chartSizes(oldDocuments[d]);
        const auto newSizes = chartSizes(newDocuments[d]);
        // The sizes are compared by position, so both documents must have the same attributes in
        // the same order.
        ASSERT_EQ(oldSizes.size(), newSizes.size());
        for (std::size_t i = 0; i < oldSizes.size(); ++i)
            EXPECT_NEAR(newSizes[i], oldSizes[i] * factor, 200) << "chart size " << i << " not scaled by its frame's factor";
        const pugi::xml_node oldChart = childNamed(childNamed(childNamed(oldDocuments[d], "body"), "chart"), "chart");
        const pugi::xml_node newChart = childNamed(childNamed(childNamed(newDocuments[d], "body"), "chart"), "chart");
        for (const char* name : {"width", "height"}) {
            const double old = emuOf(attributeOf(oldChart, name));
            // The chart's own width and height are checked only where the old document gives them.
            if (!std::isnan(old)) {
                EXPECT_NEAR(emuOf(attributeOf(newChart, name)), old * factor, 200) << "the chart keeps its frame's proportions";
            }
        }
    }
}

// Follows every embedded object of the pages in `part` to its chart, in the package or inline.
void expectChartsFollowTheirFrames(const std::string& originalPath, const std::string& rotatedPath, const char* part,
                                   std::set<std::string>& chartParts)
{
    const bool package = isPackage(originalPath);
    const auto oldDocument = odfPart(originalPath, part);
    const auto newDocument = odfPart(rotatedPath, part);
    const auto oldObjects = framedObjects(oldDocument->document_element());
    const auto newObjects = framedObjects(newDocument->document_element());
    ASSERT_EQ(oldObjects.size(), newObjects.size());
    for (std::size_t i = 0; i < oldObjects.size(); ++i) {
        // The factor is the ratio of the new frame width to the old, for the object at the same
        // position in both documents.
        const double factor = newObjects[i].frameWidth / oldObjects[i].frameWidth;
        // A flat file holds the chart inline as a "document" child of the object, with no separate
        // parts.
        if (!package) {
            const pugi::xml_node oldInline = childNamed(oldObjects[i].object, "document");
            if (isChart(oldInline))
                expectChartFollowsFrame({oldInline}, {childNamed(newObjects[i].object, "document")}, factor);
            continue;
        }
        std::string folder = attributeOf(oldObjects[i].object, "href");
        // rfind("./", 0) == 0 tests for the prefix: "./Object 1" becomes "Object 1".
        if (folder.rfind("./", 0) == 0)
            folder.erase(0, 2);
        const std::string content = folder + "/content.xml";
        const std::string styles = folder + "/styles.xml";
        std::unique_ptr<pugi::xml_document> oldContent;
        std::unique_ptr<pugi::xml_document> oldStyles;
        try {
            oldContent = odfPart(originalPath, content);
            oldStyles = odfPart(originalPath, styles);
        } catch (const std::exception&) {
            continue;  // an object without content.xml and styles.xml is no chart
        }
        // insert fails when styles.xml already led to this chart, so each chart is checked once.
        // Objects that are not charts are skipped as well.
        if (!isChart(oldContent->document_element()) || !chartParts.insert(content).second)
            continue;
        // The styles part is recorded too, so both parts are exempt from the byte-for-byte check.
        chartParts.insert(styles);
        SCOPED_TRACE(folder);
        // What the original has, the rotated deck has too: a part gone throws, and fails the test.
        const auto newContent = odfPart(rotatedPath, content);
        const auto newStyles = odfPart(rotatedPath, styles);
        expectChartFollowsFrame({oldContent->document_element(), oldStyles->document_element()},
                                {newContent->document_element(), newStyles->document_element()}, factor);
    }
}

}  // namespace

std::unique_ptr<pugi::xml_document> odfPart(const std::string& path, const std::string& part)
{
    // A flat file is one document: the part name is ignored and the whole file is parsed.
    const std::string bytes = isPackage(path) ? entryBytes(path, part) : readFile(path);
    auto document = std::make_unique<pugi::xml_document>();
    // The document comes back on the heap, because nodes taken from it stay valid only while it
    // lives.
    document->load_buffer(bytes.data(), bytes.size());
    return document;
}

pugi::xml_node elementWith(const pugi::xml_document& document, std::string_view attribute, std::string_view value)
{
    // The first node whose prefixed attribute with that local name has this value. A missing
    // attribute reads as "", so an empty value matches any node that lacks it.
    return document.find_node([&](const pugi::xml_node& node) { return attributeOf(node, attribute) == value; });
}

std::string attributeOf(const pugi::xml_node& element, std::string_view name)
{
    for (pugi::xml_attribute attribute : element.attributes()) {
        // Only prefixed attributes match: "style:name" counts as "name", but a bare "name" does
        // not.
        if (local(attribute.name()) == name && std::string_view(attribute.name()).find(':') != std::string_view::npos)
            return attribute.value();
    }
    return {};
}

double emuOf(const std::string& length)
{
    // EMU per unit: 1 in = 914400 and 1 cm = 360000, so "2.54cm" gives 914400.
    static const std::pair<const char*, double> units[] = {{"cm", 360000}, {"mm", 36000}, {"in", 914400}, {"pt", 12700}};
    char* end = nullptr;
    const double value = std::strtod(length.c_str(), &end);
    if (end == length.c_str())
        return std::numeric_limits<double>::quiet_NaN();
    for (const auto& [unit, emu] : units) {
        // The unit must follow the number with nothing after it. "12 pt", "50%" and "" all give
        // NaN.
        if (std::string(end) == unit)
            return value * emu;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

OdfPageLayout odfPageLayout(const std::string& path, const std::string& kind)
{
    const auto styles = odfPart(path, "styles.xml");
    const pugi::xml_node masters = firstNamed(styles->document_element(), "master-styles");
    // Slides and notes are read from the first master page; the notes page is the notes element
    // inside it. Handouts use the handout master.
    pugi::xml_node user = childNamed(masters, kind == "handout" ? "handout-master" : "master-page");
    if (kind == "notes")
        user = childNamed(user, "notes");
    const std::string name = attributeOf(user, "page-layout-name");
    // The layout is found by the name the master refers to, anywhere in styles.xml.
    const pugi::xml_node layout = styles->find_node([&](const pugi::xml_node& node) {
        return local(node.name()) == "page-layout" && attributeOf(node, "name") == name;
    });
    const pugi::xml_node properties = childNamed(layout, "page-layout-properties");
    return {attributeOf(properties, "page-width"), attributeOf(properties, "page-height"),
            attributeOf(properties, "print-orientation")};
}

void expectFaithfulOdfRotation(const std::string& originalPath, const std::string& rotatedPath)
{
    const bool package = isPackage(originalPath);
    std::set<std::string> chartParts;
    for (const char* part : {"styles.xml", "content.xml"}) {
        expectChartsFollowTheirFrames(originalPath, rotatedPath, part, chartParts);
        // odfPart returns the whole flat file whatever part is asked, so a single pass under
        // "styles.xml" covers the whole document.
        if (!package)
            break;
    }
    if (package) {
        EXPECT_TRUE(isConsistentZip(rotatedPath)) << "a local header disagrees with the central directory";
        const auto before = rawEntries(originalPath);
        const auto after = rawEntries(rotatedPath);
        ASSERT_EQ(before.size(), after.size());
        // Entries are compared by position, so the rotated package must keep the original order of
        // entries.
        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].name);
            ASSERT_EQ(before[i].name, after[i].name);
            // settings.xml takes the page record (PartTrees checks it is nothing else).
            const bool followsPage = before[i].name == "styles.xml" || before[i].name == "content.xml"
                                  || before[i].name == "settings.xml"
                                  || before[i].name == "Thumbnails/thumbnail.png" || chartParts.count(before[i].name) > 0;
            if (!followsPage) {
                EXPECT_TRUE(before[i] == after[i]) << "an entry the page set-up does not touch was rewritten";
            }
        }
    }

    const OdfPageLayout oldSlides = odfPageLayout(originalPath, "slides");
    const OdfPageLayout newSlides = odfPageLayout(rotatedPath, "slides");
    const double oldW = oldSlides.widthEmu(), oldH = oldSlides.heightEmu();
    const double newW = newSlides.widthEmu(), newH = newSlides.heightEmu();
    // The smaller factor fits the old page into the new one. Example: 28 by 21 cm turned to 21 by
    // 28 gives min(0.75, 1.33) = 0.75. The scaled page is 21 by 15.75, so x moves by 0 and y by
    // (28 - 15.75) / 2 = 6.125 cm.
    const double scale = std::min(newW / oldW, newH / oldH);
    const double tolerance = 200;  // EMU: lengths are written to a micrometre or so
    // Only a package has a Thumbnails/thumbnail.png entry to check.
    if (package)
        expectThumbnailFollowsPage(originalPath, rotatedPath, oldW, oldH, newW, newH);
    for (const char* part : {"styles.xml", "content.xml"}) {
        const auto oldDocument = odfPart(originalPath, part);
        const auto newDocument = odfPart(rotatedPath, part);
        const auto oldPages = pagesOf(oldDocument->document_element());
        const auto newPages = pagesOf(newDocument->document_element());
        ASSERT_EQ(oldPages.size(), newPages.size());
        for (std::size_t p = 0; p < oldPages.size(); ++p) {
            const auto oldShapes = shapesOn(oldPages[p]);
            const auto newShapes = shapesOn(newPages[p]);
            ASSERT_EQ(oldShapes.size(), newShapes.size());
            for (std::size_t s = 0; s < oldShapes.size(); ++s) {
                SCOPED_TRACE(std::string(part) + " page " + std::to_string(p) + " shape " + std::to_string(s));
                const Shape& old = oldShapes[s];
                const Shape& now = newShapes[s];
                EXPECT_NEAR(now.x, old.x * scale + (newW - oldW * scale) / 2, tolerance);
                EXPECT_NEAR(now.y, old.y * scale + (newH - oldH * scale) / 2, tolerance);
                EXPECT_NEAR(now.width, old.width * scale, tolerance);
                EXPECT_NEAR(now.height, old.height * scale, tolerance);
                // Only shapes that lay wholly on the old page must land on the new one; shapes
                // that overhung before may still overhang.
                const bool wasInside = old.x >= 0 && old.y >= 0 && old.x + old.width <= oldW && old.y + old.height <= oldH;
                if (wasInside) {
                    EXPECT_TRUE(now.x >= -tolerance && now.y >= -tolerance && now.x + now.width <= newW + tolerance
                                && now.y + now.height <= newH + tolerance)
                        << "falls off the new page";
                }
            }
        }
        if (!package)
            break;  // a flat file is one document
    }
}

}  // namespace veltrano::engine::testing
