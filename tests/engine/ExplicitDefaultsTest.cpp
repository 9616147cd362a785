// What a reader sees after a re-orientation is the original, scaled: sizes the deck left to the
// reader's defaults are written, scaled, where the deck relies on them, and shapes kept outside
// the page stay outside it.
#include "BatchRun.h"
#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "PartTrees.h"
#include "Scratch.h"
#include "ZipFixture.h"

#include "engine/PageSetup.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>

namespace veltrano::engine {
namespace {

using testing::DeckRecipe;
using Values = std::vector<std::string>;

// Orientation values handed to rotateLikeTheBatchRun, taken from PageSetup so the tests pass what
// the batch run passes.
constexpr int portrait = PageSetup::msoOrientationVertical;
constexpr int landscape = PageSetup::msoOrientationHorizontal;

// Parses one entry of the deck's zip as XML and returns the values of the attributes the XPath
// selects, in document order; a query that matches nothing gives an empty list, which is how a
// case expects that nothing was written.
Values values(const std::string& path, const std::string& part, const std::string& xpath)
{
    pugi::xml_document document;
    const std::string bytes = testing::entryBytes(path, part);
    document.load_buffer(bytes.data(), bytes.size());
    Values found;
    for (const pugi::xpath_node& node : document.select_nodes(xpath.c_str()))
        found.push_back(node.attribute().value());
    return found;
}

// The attributes of the element below the shape (or table cell) named `name`.
std::string of(const std::string& name, const std::string& element)
{
    // Matches by local name so prefixes do not matter: the element whose grandchild cNvPr carries
    // the name, then every attribute of every descendant with the given local name, so of("Plain",
    // "bodyPr") yields the attributes of Plain's bodyPr in order.
    return "//*[*/*[local-name()='cNvPr' and @name='" + name + "']]//*[local-name()='" + element + "']/@*";
}

// The shapes go after the tree's own non-visual and group properties, which the schema puts first
// in a shape tree.
std::string slideOf(const std::string& shapes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
           "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
           "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>"
         + shapes + "</p:spTree></p:cSld></p:sld>";
}

// A shape with text; `inside` goes into its properties after the geometry (a line), `style` after them.
std::string shape(const std::string& name, const std::string& bodyProperties, const std::string& inside = "",
                  const std::string& placeholder = "", const std::string& style = "")
{
    // Every shape built here shares id 5 and the same box, so the checks tell them apart only by
    // name; the run sets no size, leaving its text size to the defaults.
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"5\" name=\"" + name + "\"/><p:cNvSpPr/><p:nvPr>" + placeholder
         + "</p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"914400\" y=\"914400\"/><a:ext cx=\"3000000\" "
           "cy=\"1000000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
         + inside + "</p:spPr>" + style + "<p:txBody>" + bodyProperties
         + "<a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\"/><a:t>" + name + "</a:t></a:r></a:p></p:txBody></p:sp>";
}

// The properties follow the text body, and an empty string leaves the cell with no tcPr at all,
// the case in which the engine has to add one after the text.
std::string cell(const std::string& name, const std::string& properties)
{
    return "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\"/><a:t>" + name
         + "</a:t></a:r></a:p></a:txBody>" + properties + "</a:tc>";
}

std::string table(const std::string& cells)
{
    // One row under a three-column grid of 2000000 EMU each, framed as "Table"; the cells passed
    // become that row's content.
    return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"20\" name=\"Table\"/><p:cNvGraphicFramePr/><p:nvPr/>"
           "</p:nvGraphicFramePr><p:xfrm><a:off x=\"457200\" y=\"4572000\"/><a:ext cx=\"6000000\" cy=\"400000\"/>"
           "</p:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\">"
           "<a:tbl><a:tblPr/><a:tblGrid><a:gridCol w=\"2000000\"/><a:gridCol w=\"2000000\"/><a:gridCol w=\"2000000\"/>"
           "</a:tblGrid><a:tr h=\"400000\">"
         + cells + "</a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
}

// A fill makes the line drawn while leaving its width to the defaults.
const std::string solidLine = "<a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill>";

// 4:3 landscape turned portrait: every size takes 0.75.
TEST(ExplicitDefaults, WrittenScaledWhereTheDeckReliesOnThemAndNowhereElse)
{
    // The untouched original stays beside the rotated copy so the trees can be compared after the
    // rotation.
    testing::ScratchFolder scratch;
    const std::string original = scratch.file("original.pptx");
    const std::string deck = scratch.file("deck.pptx");
    DeckRecipe recipe;
    recipe.slides = 1;
    // Plain leaves every inset and its line width to defaults; Own Insets sets two insets and
    // draws no line; Placeholder inherits from the master; Themed Line takes its width from the
    // style's line reference; the cells have an empty tcPr, none, and some margins of their own.
    recipe.slideXmlOverride = slideOf(
        shape("Plain", "<a:bodyPr/>", "<a:ln>" + solidLine + "</a:ln>")
        + shape("Own Insets", "<a:bodyPr lIns=\"0\" bIns=\"91440\" wrap=\"square\"/>", "<a:ln><a:noFill/></a:ln>")
        + shape("Placeholder", "<a:bodyPr/>", "<a:ln>" + solidLine + "</a:ln>", "<p:ph type=\"body\" idx=\"1\"/>")
        + shape("Themed Line", "<a:bodyPr lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"/>", "<a:ln>" + solidLine + "</a:ln>",
                "", "<p:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent1\"/></a:lnRef></p:style>")
        + table(cell("Empty Cell", "<a:tcPr/>") + cell("Bare Cell", "")
                + cell("Own Margins", "<a:tcPr marL=\"0\" marT=\"0\" anchor=\"ctr\"/>")));
    // Title level 1 sets only bold; body level 1 only a margin and level 2 a tab size with
    // extensions; the other style has list defaults (tab size and text size) and an empty level 3.
    recipe.masterTextStyles =
        "<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr b=\"1\"/></a:lvl1pPr></p:titleStyle>"
        "<p:bodyStyle><a:lvl1pPr marL=\"0\"/><a:lvl2pPr defTabSz=\"457200\"><a:extLst/></a:lvl2pPr></p:bodyStyle>"
        "<p:otherStyle><a:defPPr defTabSz=\"1828800\"><a:defRPr sz=\"2000\"/></a:defPPr>"
        "<a:lvl3pPr/></p:otherStyle></p:txStyles>";
    recipe.defaultTextStyle = "<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>"
                              "</p:defaultTextStyle>";
    testing::buildDeck(original, recipe);
    std::filesystem::copy_file(original, deck);

    testing::rotateLikeTheBatchRun(deck, portrait);

    const std::string slide = "ppt/slides/slide1.xml";
    const std::string master = "ppt/slideMasters/slideMaster1.xml";
    struct Case {
        std::string part, xpath;
        Values expected;
    };
    // Worked numbers at 0.75: insets 91440 and 45720 become 68580 and 34290; a line of 9525 EMU
    // becomes 7143.75, written 7144; tabs of 914400 become 685800 and 18 pt (1800) becomes 1350;
    // the other style's 1828800 and 2000 become 1371600 and 1500. Attributes a shape or cell
    // already had keep their place and missing ones follow them, so Own Insets reads lIns, bIns,
    // wrap, then the added tIns and rIns.
    const Case cases[] = {
        // Text insets of 0.1 in and 0.05 in; a placeholder inherits its own from the master.
        {slide, of("Plain", "bodyPr"), {"68580", "34290", "68580", "34290"}},
        {slide, of("Own Insets", "bodyPr"), {"0", "68580", "square", "34290", "68580"}},
        {slide, of("Placeholder", "bodyPr"), {}},
        // A drawn line of 0.75 pt; none where nothing is drawn, the theme's, or the master's.
        {slide, of("Plain", "ln"), {"7144"}},
        {slide, of("Own Insets", "ln"), {}},
        {slide, of("Placeholder", "ln"), {}},
        {slide, of("Themed Line", "ln"), {}},
        // Cell margins: on the cell's properties, added where the cell had none.
        {slide, "//*[local-name()='tcPr']/@*",
         {"68580", "68580", "34290", "34290", "68580", "68580", "34290", "34290", "0", "0", "ctr", "68580", "34290"}},
        // Master text styles: 18 pt and 1 in tabs where a level says nothing, level 1 always; the
        // list's own defaults (defPPr) where it has them.
        {master, "//*[local-name()='titleStyle']//@*", {"685800", "1", "1350"}},
        {master, "//*[local-name()='bodyStyle']//@*", {"0", "685800", "1350", "342900", "1350"}},
        {master, "//*[local-name()='otherStyle']//@*", {"1371600", "1500", "1371600", "1500", "1371600", "1500"}},
        {"ppt/presentation.xml", "//*[local-name()='defaultTextStyle']//@*", {"en-US", "685800", "1350"}},
    };
    // The trace names the query, so a failing case can be told from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xpath);
        EXPECT_EQ(values(deck, c.part, c.xpath), c.expected);
    }
    // Where they stand: level 1 after the list's defaults, a level's text defaults before its
    // extensions, the cell's properties after its text.
    EXPECT_EQ(values(deck, master, "//*[local-name()='otherStyle']/*[2][local-name()='lvl1pPr']/@defTabSz"),
              (Values {"1371600"}));
    // The size added to level 2 has to be its first child, ahead of the extension list it already
    // had.
    EXPECT_EQ(values(deck, master, "//*[local-name()='lvl2pPr']/*[1][local-name()='defRPr']/@sz"), (Values {"1350"}));
    // The second cell is the one built without properties: its added tcPr must come after its text
    // body.
    EXPECT_EQ(values(deck, slide, "//*[local-name()='tc'][2]/*[2][local-name()='tcPr']/@marL"), (Values {"68580"}));
    // The streamed text dereferences the optional, but gtest builds that message only when the
    // expectation fails, that is when a difference was found.
    for (const std::string& part : {slide, master, std::string("ppt/presentation.xml")}) {
        SCOPED_TRACE(part);
        const auto difference = testing::treeDifference(testing::entryBytes(original, part), testing::entryBytes(deck, part));
        EXPECT_FALSE(difference) << *difference;
    }
}

// A deck that writes every size itself gains nothing: its parts differ from the original only in
// the values of attributes it had.
TEST(ExplicitDefaults, ADeckThatWritesItsSizesGainsNothing)
{
    testing::ScratchFolder scratch;
    const std::string original = scratch.file("original.pptx");
    const std::string deck = scratch.file("deck.pptx");
    DeckRecipe recipe;
    recipe.notes = false;
    recipe.group = recipe.picture = false;
    recipe.slideXmlOverride = slideOf(
        shape("Written", "<a:bodyPr lIns=\"1\" tIns=\"2\" rIns=\"3\" bIns=\"4\"/>", "<a:ln w=\"12700\">" + solidLine + "</a:ln>")
        + table(cell("Written Cell", "<a:tcPr marL=\"1\" marR=\"2\" marT=\"3\" marB=\"4\"/>")));
    recipe.masterTextStyles = "<p:txStyles><p:titleStyle><a:lvl1pPr defTabSz=\"1\"><a:defRPr sz=\"4400\"/>"
                              "</a:lvl1pPr></p:titleStyle><p:bodyStyle><a:lvl1pPr defTabSz=\"1\"><a:defRPr sz=\"3200\"/>"
                              "</a:lvl1pPr></p:bodyStyle><p:otherStyle><a:lvl1pPr defTabSz=\"1\"><a:defRPr sz=\"1800\"/>"
                              "</a:lvl1pPr></p:otherStyle></p:txStyles>";
    testing::buildDeck(original, recipe);
    std::filesystem::copy_file(original, deck);

    testing::rotateLikeTheBatchRun(deck, portrait);

    // Each literal becomes a std::string copy used as the part name.
    for (const std::string part : {"ppt/slides/slide1.xml", "ppt/slideMasters/slideMaster1.xml", "ppt/presentation.xml"}) {
        SCOPED_TRACE(part);
        const std::string before = testing::entryBytes(original, part);
        const std::string after = testing::entryBytes(deck, part);
        // The part has to change, since every size it writes is scaled, yet with attribute values
        // blanked both trees must read the same: no attribute or element added or dropped.
        EXPECT_NE(after, before);
        EXPECT_EQ(testing::withoutAttributeValues(after), testing::withoutAttributeValues(before));
    }
}

// A text-free rectangle at the given box; all of them share id 7 and are told apart by name.
std::string placed(const std::string& name, std::int64_t x, std::int64_t y, std::int64_t cx, std::int64_t cy)
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"7\" name=\"" + name + "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>"
           "<a:off x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" + std::to_string(cx)
         + "\" cy=\"" + std::to_string(cy) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:sp>";
}

// The child offset and extent equal the group's own extent, so child coordinates map one to one,
// and the single child fills the group from 0,0.
std::string placedGroup(const std::string& name, std::int64_t x, std::int64_t y)
{
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"8\" name=\"" + name + "\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr><a:xfrm><a:off x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>"
           "<a:ext cx=\"1000000\" cy=\"500000\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"1000000\" cy=\"500000\"/>"
           "</a:xfrm></p:grpSpPr>" + placed(name + " Child", 0, 0, 1000000, 500000) + "</p:grpSp>";
}

// Shapes kept beyond each edge of the page stay beyond it, as far from the page (scaled) as before,
// so neighbours out there keep their arrangement; a shape across an edge is fitted like any other.
TEST(OffPage, ShapesBeyondAnEdgeStayBeyondItAcrossTheNewBand)
{
    struct Case {
        const char* name;
        DeckRecipe recipe;
        int orientation;
    };
    // Each case starts from the other orientation, so the spare band lies above and below in one
    // and left and right in the other.
    const Case cases[] = {{"landscape to portrait: bands above and below", DeckRecipe {}, portrait},
                          {"portrait to landscape: bands left and right", testing::portraitOnScreen(), landscape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchFolder scratch;
        const std::string deck = scratch.file("deck.pptx");
        DeckRecipe recipe = c.recipe;
        recipe.slides = 1;
        const std::int64_t w = recipe.slideWidth, h = recipe.slideHeight;
        // Across Top straddles the top edge and Touching Bottom starts exactly at h; since old.y >
        // h is false for it, it counts as on the page and must be fitted into the band like any
        // other.
        recipe.slideXmlOverride = slideOf(
            placed("Above", 1000000, -900000, 2000000, 400000) + placed("Above Too", 3000000, -2000000, 500000, 1500000)
            + placed("Below", 500000, h + 100000, 2000000, 400000) + placed("Left", -1500000, 2000000, 1000000, 400000)
            + placed("Right", w + 1, 1000000, 1000000, 400000) + placed("Beyond Corner", -2000000, -2000000, 1000000, 1000000)
            + placed("Across Top", 1000000, -200000, 1000000, 400000) + placed("Touching Bottom", 0, h, 1000000, 400000)
            + placedGroup("Group Below", 2000000, h + 300000));
        testing::buildDeck(deck, recipe);
        const auto before = testing::topLevelBoxes(deck, "ppt/slides/slide1.xml");

        testing::rotateLikeTheBatchRun(deck, c.orientation);

        const testing::PageSizes page = testing::pageSizesOnDisk(deck);
        // bandX and bandY are the margins around the scaled old page, centred in the new one; for
        // a 9144000 by 6858000 page turned 6858000 by 9144000, bandY = (9144000 − 5143500) / 2 =
        // 2000250 and bandX = 0.
        const double s = 0.75;
        const double bandX = (page.slideWidth - w * s) / 2, bandY = (page.slideHeight - h * s) / 2;
        const auto after = testing::topLevelBoxes(deck, "ppt/slides/slide1.xml");
        for (const auto& [name, old] : before) {
            SCOPED_TRACE(name);
            // at() throws if the rotation dropped or renamed a shape, which gtest reports as a
            // failure of this test.
            const testing::Box& now = after.at(name);
            // Sizes scale by the one factor whether the shape is on or off the page; a tolerance
            // of 1 EMU allows for rounding.
            EXPECT_NEAR(now.cx, old.cx * s, 1);
            EXPECT_NEAR(now.cy, old.cy * s, 1);
            // How far beyond the page's edges, scaled.
            if (old.y + old.cy < 0)
                EXPECT_NEAR(now.y + now.cy, (old.y + old.cy) * s, 1);
            else if (old.y > h)
                EXPECT_NEAR(now.y - page.slideHeight, (old.y - h) * s, 1);
            else
                EXPECT_NEAR(now.y, old.y * s + bandY, 1);
            // Horizontally the same rule: Left, ending at −500000, must end at −375000, and Right,
            // 1 EMU past the old width, must start 0.75 EMU past the new one.
            if (old.x + old.cx < 0)
                EXPECT_NEAR(now.x + now.cx, (old.x + old.cx) * s, 1);
            else if (old.x > w)
                EXPECT_NEAR(now.x - page.slideWidth, (old.x - w) * s, 1);
            else
                EXPECT_NEAR(now.x, old.x * s + bandX, 1);
            // Nothing may cross in either direction: a shape off the old page stays off the new
            // one, and one on it (Touching Bottom included) stays on.
            const bool wasOff = old.x + old.cx < 0 || old.y + old.cy < 0 || old.x > w || old.y > h;
            const bool isOff = now.x + now.cx < 0 || now.y + now.cy < 0 || now.x > page.slideWidth || now.y > page.slideHeight;
            EXPECT_EQ(isOff, wasOff);
        }
        // A group's members keep its coordinates.
        EXPECT_EQ(values(deck, "ppt/slides/slide1.xml", "//*[local-name()='grpSp']/*[local-name()='sp']//*[local-name()='off']/@*"),
                  (Values {"0", "0"}));
    }
}

}  // namespace
}  // namespace veltrano::engine
