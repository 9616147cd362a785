// ODF presentations through the engine's object model, on decks the tests build: the page
// set-up read and written in the file's own units, the content mapped to the new page, what
// lands on disk, and what is refused.
#include "BatchRun.h"
#include "PartTrees.h"
#include "Scratch.h"
#include "ZipFixture.h"
#include "odf/OdfDeckBuilder.h"
#include "odf/OdfChecks.h"

#include "engine/Application.h"
#include "engine/EngineFailure.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace veltrano::engine {
namespace {

using testing::OdfDeckRecipe;
using testing::ScratchFolder;
using testing::attributeOf;
using testing::elementWith;
using testing::emuOf;
using testing::odfPart;
using testing::readFile;

// Both constants are the engine's own PageSetup values, so the same names serve as
// SlideOrientation arguments and as expected NotesOrientation results.
constexpr int portrait = PageSetup::msoOrientationVertical;
constexpr int landscape = PageSetup::msoOrientationHorizontal;

// A recipe for a single-file deck; extensionOf gives it ".fodp" instead of ".odp".
OdfDeckRecipe flatDeck()
{
    OdfDeckRecipe recipe;
    recipe.flat = true;
    return recipe;
}

// Producers may put much before office:mimetype: comments, a document type, many declarations.
OdfDeckRecipe flatWithLongProlog()
{
    // Each piece of this prolog holds a '>' that does not close the root start tag: 5000 inside a
    // comment, one in a processing instruction's data and one in an entity value. A reader must
    // step over all of them to reach office:document.
    OdfDeckRecipe recipe = flatDeck();
    recipe.prolog = "<!-- " + std::string(5000, '>') + " -->\n<?producer note=\"a > b\"?>\n"
                  "<!DOCTYPE office:document [<!ENTITY company \"A > B\">]>\n";
    return recipe;
}

// The root start tag grows by about length characters, and "a > b" puts a '>' inside a quoted
// value before the tag really ends. It is used at 10 (the foreign mimetype case), 100000 (still
// rewritten) and 1 << 20 (refused as NotAPresentation).
OdfDeckRecipe flatWithLongRootStartTag(std::size_t length)
{
    OdfDeckRecipe recipe = flatDeck();
    recipe.rootAttributes = " xmlns:extra=\"urn:example:extra\" extra:formula=\"a > b\" extra:note=\""
                        + std::string(length, 'x') + "\"";
    return recipe;
}

OdfDeckRecipe unusualPrefixes()
{
    OdfDeckRecipe recipe;
    recipe.unusualPrefixes = true;
    return recipe;
}

// Slides 21 by 28 in the recipe's unit, taller than wide. So turning them to landscape has to
// shrink by the height ratio rather than the width ratio.
OdfDeckRecipe tallSlides()
{
    OdfDeckRecipe recipe;
    recipe.slideWidth = 21;
    recipe.slideHeight = 28;
    return recipe;
}

OdfDeckRecipe landscapeNotes()
{
    OdfDeckRecipe recipe;
    recipe.notesWidth = 29.7;
    recipe.notesHeight = 21;
    return recipe;
}

std::string extensionOf(const OdfDeckRecipe& recipe)
{
    return recipe.flat ? ".fodp" : ".odp";
}

// Each case builds one deck and reads its page set-up back in points. 28 cm is 28 / 2.54 × 72 =
// 793.7008 pt, and 21 cm is 595.2756 pt. Letter is 11 in × 72 = 792 by 8.5 in × 72 = 612.
TEST(OdfPageSetup, ReadsTheSizesAsTheFileHoldsThemAndFirstSlideNumberOne)
{
    // 25.4 by 19.05 cm is 10 by 7.5 inches, or 720 by 540 pt. It is the only case expected to
    // report SlideSize 1.
    OdfDeckRecipe onScreen;
    onScreen.slideWidth = 25.4;
    onScreen.slideHeight = 19.05;
    struct Case {
        const char* name;
        OdfDeckRecipe recipe;
        double width, height;  // points
        int slideSize, notesOrientation;
    };
    const Case cases[] = {{"28 cm by 21 cm", OdfDeckRecipe {}, 793.7008, 595.2756, 7, portrait},
                          {"letter in inches", testing::inchDeck(), 792, 612, 7, portrait},
                          {"on-screen size", onScreen, 720, 540, 1, portrait},
                          {"flat file", flatDeck(), 793.7008, 595.2756, 7, portrait},
                          {"landscape notes", landscapeNotes(), 793.7008, 595.2756, 7, landscape}};
    // Each case gets its own scratch folder and Application, so no deck or open presentation
    // carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string deck = scratch.file("deck" + extensionOf(c.recipe));
        testing::buildOdfDeck(deck, c.recipe);
        Application application;
        const auto pageSetup = application.Presentations().Open(deck)->PageSetup();
        EXPECT_NEAR(pageSetup->SlideWidth(), c.width, 0.01);
        EXPECT_NEAR(pageSetup->SlideHeight(), c.height, 0.01);
        EXPECT_EQ(pageSetup->SlideSize(), c.slideSize);
        // Every case here has slides wider than tall, so the slide orientation is landscape
        // throughout. Only the notes orientation varies.
        EXPECT_EQ(pageSetup->SlideOrientation(), landscape);
        EXPECT_EQ(pageSetup->NotesOrientation(), c.notesOrientation);
        EXPECT_EQ(pageSetup->FirstSlideNumber(), 1);
    }
}

// After rotation the three page layouts are read as the strings on disk, so the unit must survive
// exactly ("7.5in", not "19.05cm"). The handout is expected portrait 21 by 29.7 only where
// landscape notes were turned portrait. Otherwise it stays 29.7 by 21 landscape.
TEST(OdfPageSetup, WritesTheOnScreenSizeInTheFilesOwnUnitAndTurnsTheHandoutWithTheNotes)
{
    struct Layout {
        const char* width;
        const char* height;
        const char* orientation;
    };
    struct Case {
        const char* name;
        OdfDeckRecipe recipe;
        int orientation;
        Layout slides, notes, handout;
    };
    const Case cases[] = {
        {"centimetres to portrait", OdfDeckRecipe {}, portrait, {"19.05cm", "25.4cm", "portrait"},
         {"21cm", "29.7cm", "portrait"}, {"29.7cm", "21cm", "landscape"}},
        {"centimetres to landscape", OdfDeckRecipe {}, landscape, {"25.4cm", "19.05cm", "landscape"},
         {"21cm", "29.7cm", "portrait"}, {"29.7cm", "21cm", "landscape"}},
        {"landscape notes to landscape", landscapeNotes(), landscape, {"25.4cm", "19.05cm", "landscape"},
         {"21cm", "29.7cm", "portrait"}, {"21cm", "29.7cm", "portrait"}},
        {"inches to portrait", testing::inchDeck(), portrait, {"7.5in", "10in", "portrait"}, {"8.5in", "11in", "portrait"},
         {"11in", "8.5in", "landscape"}},
        {"landscape notes to portrait", landscapeNotes(), portrait, {"19.05cm", "25.4cm", "portrait"},
         {"21cm", "29.7cm", "portrait"}, {"21cm", "29.7cm", "portrait"}},
        {"flat file to portrait", flatDeck(), portrait, {"19.05cm", "25.4cm", "portrait"}, {"21cm", "29.7cm", "portrait"},
         {"29.7cm", "21cm", "landscape"}},
        {"unusual prefixes to portrait", unusualPrefixes(), portrait, {"19.05cm", "25.4cm", "portrait"},
         {"21cm", "29.7cm", "portrait"}, {"29.7cm", "21cm", "landscape"}},
        {"flat file with a long prolog to portrait", flatWithLongProlog(), portrait, {"19.05cm", "25.4cm", "portrait"},
         {"21cm", "29.7cm", "portrait"}, {"29.7cm", "21cm", "landscape"}},
        {"flat file with a long root start tag to portrait", flatWithLongRootStartTag(100000), portrait,
         {"19.05cm", "25.4cm", "portrait"}, {"21cm", "29.7cm", "portrait"}, {"29.7cm", "21cm", "landscape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string deck = scratch.file("deck" + extensionOf(c.recipe));
        testing::buildOdfDeck(deck, c.recipe);

        // Rotates the deck in place to the case's orientation through the shared helper, then the
        // layouts are read back from the saved file.
        testing::rotateLikeTheBatchRun(deck, c.orientation);

        // Each pair names a page kind and its expected layout, so one loop checks slides, notes
        // and handout alike.
        for (const auto& [kind, expected] : {std::pair {"slides", c.slides}, {"notes", c.notes}, {"handout", c.handout}}) {
            SCOPED_TRACE(kind);
            const auto onDisk = testing::odfPageLayout(deck, kind);
            EXPECT_EQ(onDisk.width, expected.width);
            EXPECT_EQ(onDisk.height, expected.height);
            EXPECT_EQ(onDisk.orientation, expected.orientation);
        }
        Application application;
        const auto pageSetup = application.Presentations().Open(deck)->PageSetup();
        // Reopening the saved deck checks that the engine reads back what it wrote. 19.05 cm is
        // 540 pt for portrait and 25.4 cm is 720 pt for landscape.
        EXPECT_EQ(pageSetup->SlideSize(), 1);
        EXPECT_DOUBLE_EQ(pageSetup->SlideWidth(), c.orientation == portrait ? 540 : 720);
        EXPECT_EQ(pageSetup->NotesOrientation(), portrait) << "notes stay portrait whichever way the slides turn";
        // The scratch folder held only the deck, so any second name is a leftover from the save.
        EXPECT_EQ(scratch.names().size(), 1u) << "a temporary file was left";
    }
}

// Where a shape must land: one factor for both axes, centred on the new page.
struct Expected {
    // All four in the same unit as the page sizes given to mappedBox; the tests use EMU.
    double x, y, width, height;
};

Expected mappedBox(double x, double y, double width, double height, double oldW, double oldH, double newW, double newH)
{
    const double s = std::min(newW / oldW, newH / oldH);
    return {x * s + (newW - oldW * s) / 2, y * s + (newH - oldH * s) / 2, width * s, height * s};
}

// The original is kept beside a rotated copy, so each shape's old and new boxes, and each page's
// old and new size, can be compared.
TEST(OdfContent, FollowsThePageWithItsProportionsOnEveryKindOfPage)
{
    struct Case {
        const char* name;
        OdfDeckRecipe recipe;
        int orientation;
    };
    const Case cases[] = {{"centimetres to portrait", OdfDeckRecipe {}, portrait},
                          {"centimetres to landscape", OdfDeckRecipe {}, landscape},
                          {"inches to portrait", testing::inchDeck(), portrait},
                          {"landscape notes to portrait", landscapeNotes(), portrait},
                          {"tall slides to landscape", tallSlides(), landscape},
                          {"flat file to landscape", flatDeck(), landscape},
                          {"unusual prefixes to landscape", unusualPrefixes(), landscape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string original = scratch.file("original" + extensionOf(c.recipe));
        testing::buildOdfDeck(original, c.recipe);
        const std::string deck = scratch.file("deck" + extensionOf(c.recipe));
        std::filesystem::copy_file(original, deck);

        testing::rotateLikeTheBatchRun(deck, c.orientation);

        struct Page {
            double oldW, oldH, newW, newH;
        };
        // Reads one page kind from both files in EMU; these are the sizes mappedBox scales
        // between.
        const auto page = [&](const char* kind) {
            const auto before = testing::odfPageLayout(original, kind);
            const auto after = testing::odfPageLayout(deck, kind);
            return Page {before.widthEmu(), before.heightEmu(), after.widthEmu(), after.heightEmu()};
        };
        const Page slides = page("slides"), notes = page("notes"), handout = page("handout");
        // Each named shape is paired with the page whose factor should move it: slide shapes with
        // the slides, notes shapes with the notes, and the handout thumbnail with the handout.
        const std::pair<const char*, Page> shapes[] = {
            {"Box", slides},       {"Member A", slides}, {"Member B", slides},      {"Second", slides},
            {"Master Title", slides}, {"Thumb", notes},  {"Notes Box", notes},      {"Master Notes", notes},
            {"Handout Thumb", handout}};
        for (const auto& [name, on] : shapes) {
            SCOPED_TRACE(name);
            // rfind(prefix, 0) == 0 is a starts-with test. Shapes whose names start with "Master"
            // or "Handout" are looked up in styles.xml, all others in content.xml.
            const char* part = std::string(name).rfind("Master", 0) == 0 || std::string(name).rfind("Handout", 0) == 0
                                 ? "styles.xml"
                                 : "content.xml";
            const auto before = odfPart(original, part);
            const auto after = odfPart(deck, part);
            const pugi::xml_node old = elementWith(*before, "name", name);
            const pugi::xml_node now = elementWith(*after, "name", name);
            const Expected expected = mappedBox(emuOf(attributeOf(old, "x")), emuOf(attributeOf(old, "y")),
                                                emuOf(attributeOf(old, "width")), emuOf(attributeOf(old, "height")), on.oldW,
                                                on.oldH, on.newW, on.newH);
            // 100 EMU is far under a hundredth of a millimetre (36000 EMU per mm). It absorbs
            // rounding in the written lengths.
            EXPECT_NEAR(emuOf(attributeOf(now, "x")), expected.x, 100);
            EXPECT_NEAR(emuOf(attributeOf(now, "y")), expected.y, 100);
            EXPECT_NEAR(emuOf(attributeOf(now, "width")), expected.width, 100);
            EXPECT_NEAR(emuOf(attributeOf(now, "height")), expected.height, 100);
            // The new length must still carry the recipe's unit suffix, so an inch deck is not
            // rewritten in centimetres.
            EXPECT_TRUE(attributeOf(now, "x").ends_with(c.recipe.unit)) << "keeps its unit: " << attributeOf(now, "x");
        }

        // Line end points are positions on the page.
        const auto before = odfPart(original, "content.xml");
        const auto after = odfPart(deck, "content.xml");
        const pugi::xml_node oldLine = elementWith(*before, "name", "Line");
        const pugi::xml_node newLine = elementWith(*after, "name", "Line");
        // A line has no box, only two end points. Each is mapped as a zero-size box at that point,
        // with the slide page's factor and centring.
        for (const auto& [x, y] : {std::pair {"x1", "y1"}, {"x2", "y2"}}) {
            const Expected point = mappedBox(emuOf(attributeOf(oldLine, x)), emuOf(attributeOf(oldLine, y)), 0, 0,
                                             slides.oldW, slides.oldH, slides.newW, slides.newH);
            EXPECT_NEAR(emuOf(attributeOf(newLine, x)), point.x, 100) << x;
            EXPECT_NEAR(emuOf(attributeOf(newLine, y)), point.y, 100) << y;
        }

        // A rotated shape: its size scales, the rotation stays, its translation moves like a position.
        const double unit = emuOf("1" + c.recipe.unit);
        const Expected box = mappedBox(0.6 * c.recipe.slideWidth * unit, 0.3 * c.recipe.slideHeight * unit,
                                       0.2 * c.recipe.slideWidth * unit, 0.1 * c.recipe.slideHeight * unit, slides.oldW,
                                       slides.oldH, slides.newW, slides.newH);
        const pugi::xml_node turned = elementWith(*after, "name", "Turned");
        const std::string transform = attributeOf(turned, "transform");
        // The rotation must be written back unchanged and come first. Only the numbers inside
        // translate may differ.
        ASSERT_EQ(transform.rfind("rotate (0.523598775598299) translate (", 0), 0u) << transform;
        // Offset 11 skips "translate (". For "translate (1cm 2cm)" the translation is "1cm 2cm)"
        // and x is "1cm". y starts at index 4 with length 7 − 3 − 1 = 3, giving "2cm".
        const std::string translation = transform.substr(transform.find("translate (") + 11);
        const std::string x = translation.substr(0, translation.find(' '));
        const std::string y = translation.substr(x.size() + 1, translation.find(')') - x.size() - 1);
        EXPECT_NEAR(emuOf(x), box.x, 100);
        EXPECT_NEAR(emuOf(y), box.y, 100);
        EXPECT_NEAR(emuOf(attributeOf(turned, "width")), box.width, 100);
        EXPECT_NEAR(emuOf(attributeOf(turned, "height")), box.height, 100);
        // An empty x shows that the shape's position is carried only by the transform's
        // translation.
        EXPECT_TRUE(attributeOf(turned, "x").empty()) << "the transform keeps the position";

        // Hands the original and the rotated deck to the shared helper for the checks that apply
        // to every rotated file.
        testing::expectFaithfulOdfRotation(original, deck);
    }
}

// Finds the element whose style name matches, then takes the first child carrying the attribute,
// converted to EMU and divided by 12700 EMU per point. With no match it returns NaN, and any
// EXPECT_NEAR against NaN fails.
double points(const pugi::xml_document& document, const char* style, const char* attribute)
{
    const pugi::xml_node element = elementWith(document, "name", style);
    for (pugi::xml_node properties : element.children()) {
        const std::string value = attributeOf(properties, attribute);
        if (!value.empty())
            return emuOf(value) / 12700;
    }
    return std::nan("");
}

// The space between two spans is a word break, text:s counts spaces, a comment and a CDATA
// section are the author's: a rewrite keeps every one of them. A page layout copied for the notes
// makes the styles be written from the tree, which keeps them all the same.
TEST(OdfContent, RewrittenPartsKeepEveryCharacter)
{
    // A span boundary with one space between spans, a text:s element, a comment, a CDATA section,
    // a tab and a non-breaking space reference. All of these must come through a rewrite
    // unchanged.
    const std::string text = "Morbidity</text:span> <text:span text:style-name=\"T1\">rate<text:s text:c=\"2\"/>of "
                             "<!-- kept --><![CDATA[a <b> c]]>\t&#160;x";
    struct Case {
        const char* what;
        OdfDeckRecipe recipe;
        std::vector<std::string> parts;  // nothing: the flat file itself
        bool byteForByte;
    };
    // The chart gives the package an "Object 1/content.xml" part, so the embedded object is
    // compared too.
    OdfDeckRecipe package;
    package.boxText = text;
    package.chart = true;
    OdfDeckRecipe flat = package;
    flat.flat = true;
    OdfDeckRecipe sharedLayout = package;
    sharedLayout.notesShareSlideLayout = true;
    // byteForByte says whether the part, with its attribute values blanked, is expected to match
    // the original exactly. Where it is false, only the tree must match. The shared-layout recipe
    // appears twice so that its content.xml and styles.xml each get their own expectation.
    const Case cases[] = {
        {"package", package, {"content.xml", "styles.xml", "Object 1/content.xml"}, true},
        // The page record joins its settings, which makes the file be written from the tree.
        {"flat file", flat, {}, false},
        {"notes sharing the slides' page layout", sharedLayout, {"content.xml"}, true},
        {"notes sharing the slides' page layout", sharedLayout, {"styles.xml"}, false},
    };
    // One scratch folder serves all cases. The two files are removed first because
    // std::filesystem::copy_file throws by default when the target already exists.
    ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string extension = c.recipe.flat ? ".fodp" : ".odp";
        const std::string original = scratch.file("original" + extension);
        const std::string deck = scratch.file("deck" + extension);
        std::filesystem::remove(original);
        std::filesystem::remove(deck);
        testing::buildOdfDeck(original, c.recipe);
        std::filesystem::copy_file(original, deck);
        testing::rotateLikeTheBatchRun(deck, portrait);

        // Three checks on each part. The part must differ from the original, so it was really
        // rewritten. It must have the same tree, with any difference printed. And its text outside
        // attribute values must match exactly if, and only if, the case expects byte-for-byte
        // output.
        const auto compare = [&](const std::string& what, const std::string& before, const std::string& after) {
            SCOPED_TRACE(what);
            EXPECT_NE(after, before) << "not rewritten";
            EXPECT_FALSE(testing::treeDifference(before, after)) << *testing::treeDifference(before, after);
            EXPECT_EQ(testing::withoutAttributeValues(after) == testing::withoutAttributeValues(before), c.byteForByte);
        };
        // An empty part list means a flat file, compared whole.
        if (c.parts.empty())
            compare("the file", readFile(original), readFile(deck));
        for (const std::string& part : c.parts)
            compare(part, testing::entryBytes(original, part), testing::entryBytes(deck, part));
    }
}

// Landscape notes and slides to landscape: both pages change, by different factors, the slides by
// 25.4/28, the notes (turned portrait) by 21/29.7. Each style follows the pages that use it.
TEST(OdfContent, StylesScaleWithThePagesThatUseThem)
{
    // Each case is run as a package and again as a flat file.
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat file" : "package");
        ScratchFolder scratch;
        OdfDeckRecipe recipe = landscapeNotes();
        recipe.flat = flat;
        const std::string deck = scratch.file(flat ? "deck.fodp" : "deck.odp");
        testing::buildOdfDeck(deck, recipe);

        testing::rotateLikeTheBatchRun(deck, landscape);

        // Slides 28 by 21 cm to 25.4 by 19.05 cm: both ratios are 0.90714. Notes turned from 29.7
        // by 21 to 21 by 29.7: min(0.70707, 1.414) = 0.70707.
        const double slides = 25.4 / 28;
        const double notes = 21 / 29.7;
        const auto content = odfPart(deck, "content.xml");
        const auto styles = odfPart(deck, "styles.xml");
        // For example, a 24 pt slide font becomes 24 × 0.90714 = 21.77 pt. A 12 pt style used only
        // on notes becomes 12 × 0.70707 = 8.485 pt.
        EXPECT_NEAR(points(*content, "T1", "font-size"), 24 * slides, 0.001) << "slide text";
        EXPECT_NEAR(points(*content, "T2", "font-size"), 12 * notes, 0.001) << "text only notes use";
        EXPECT_NEAR(points(*styles, "Default-notes", "font-size"), 20 * notes, 0.001) << "inherited by notes only";
        EXPECT_NEAR(points(*styles, "Default-title", "font-size"), 44 * slides, 0.001);
        // 0.1 cm is 2.835 pt, expected at 2.572 pt. Lengths scale like font sizes.
        EXPECT_NEAR(points(*content, "gr1", "stroke-width"), 0.1 / 2.54 * 72 * slides, 0.001) << "line width";
        EXPECT_NEAR(points(*content, "gr1", "padding-left"), 0.25 / 2.54 * 72 * slides, 0.001) << "padding";
        // A percentage size is relative to its parent, so it is expected unchanged at 88%.
        EXPECT_EQ(attributeOf(elementWith(*styles, "name", "Default-outline2").first_child(), "font-size"), "88%");
        // The default style is found by element name, whatever its prefix, and its 18 pt size is
        // expected to take the slides' factor.
        const pugi::xml_node defaults = styles->find_node([](const pugi::xml_node& n) {
            return std::string_view(n.name()).find("default-style") != std::string_view::npos;
        });
        EXPECT_NEAR(emuOf(attributeOf(defaults.first_child(), "font-size")) / 12700, 18 * slides, 0.001);
    }
}

// An embedded chart is laid out at its frame's new size as it was at the old one: its own size,
// the lengths that place its parts, its font sizes and line widths take the frame's factor, in
// the object's own parts or inline in a flat file. Its replacement picture keeps its bytes.
TEST(OdfContent, EmbeddedChartsFollowTheirFrames)
{
    struct Case {
        const char* name;
        OdfDeckRecipe recipe;
        int orientation;
        // Six strings compared exactly, each with its unit. This pins both the values and how they
        // are rounded when written.
        std::vector<std::string> expected;  // chart width, height, title x, title font, line width, default font
    };
    OdfDeckRecipe unusual = unusualPrefixes();
    std::vector<Case> cases = {
        // 28 cm x 21 cm to 19.05 cm x 25.4 cm: 0.680357
        {"centimetres to portrait", OdfDeckRecipe {}, portrait, {"7.62cm", "5.08cm", "3.048cm", "12.246pt", "0.0544cm", "6.804pt"}},
        {"flat file to portrait", flatDeck(), portrait, {"7.62cm", "5.08cm", "3.048cm", "12.246pt", "0.0544cm", "6.804pt"}},
        {"unusual prefixes to portrait", unusual, portrait, {"7.62cm", "5.08cm", "3.048cm", "12.246pt", "0.0544cm", "6.804pt"}},
        // 11 in x 8.5 in to 10 in x 7.5 in: 0.882353
        {"inches to landscape", testing::inchDeck(), landscape, {"3.88235in", "2.58823in", "1.55294in", "15.882pt", "0.07059in", "8.824pt"}},
    };
    // cases is a non-const vector because every case gets chart set here rather than in its
    // initializer.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.recipe.chart = true;
        ScratchFolder scratch;
        const std::string original = scratch.file("original" + extensionOf(c.recipe));
        testing::buildOdfDeck(original, c.recipe);
        const std::string deck = scratch.file("deck" + extensionOf(c.recipe));
        std::filesystem::copy_file(original, deck);

        testing::rotateLikeTheBatchRun(deck, c.orientation);

        testing::expectFaithfulOdfRotation(original, deck);
        // A flat file holds the chart's own document inside its draw:object.
        const auto content = odfPart(deck, "Object 1/content.xml");
        const auto styles = odfPart(deck, "Object 1/styles.xml");
        // Matches the first descendant whose element name ends with the suffix, so the lookup does
        // not depend on which prefix the file uses.
        const auto named = [](const pugi::xml_node& root, std::string_view suffix) {
            return root.find_node([&](const pugi::xml_node& node) { return std::string_view(node.name()).ends_with(suffix); });
        };
        // In a flat file the chart's document sits inside the object element, so its content and
        // styles are both searched from there. In a package they are two separate parts.
        const pugi::xml_node contentRoot = c.recipe.flat ? named(content->document_element(), ":object") : content->document_element();
        const pugi::xml_node stylesRoot = c.recipe.flat ? contentRoot : styles->document_element();
        const pugi::xml_node chart = named(named(contentRoot, ":body"), ":chart").first_child();
        // A null style picks the default style rather than a named one. The value is read from the
        // style's first child, where its properties are held.
        const auto property = [&](const pugi::xml_node& root, const char* style, const char* attribute) {
            const pugi::xml_node element = root.find_node([&](const pugi::xml_node& node) {
                return style ? attributeOf(node, "name") == style : std::string_view(node.name()).ends_with(":default-style");
            });
            return attributeOf(element.first_child(), attribute);
        };
        // At 0.680357, an 18 pt title becomes 12.246 pt and a 10 pt default becomes 6.804 pt. At
        // 0.882353 they become 15.882 pt and 8.824 pt.
        EXPECT_EQ((std::vector<std::string> {attributeOf(chart, "width"), attributeOf(chart, "height"),
                                             attributeOf(named(chart, ":title"), "x"), property(contentRoot, "ch2", "font-size"),
                                             property(contentRoot, "ch5", "stroke-width"), property(stylesRoot, nullptr, "font-size")}),
                  c.expected);
        // The Asian font size must take the same factor as the Western one.
        EXPECT_EQ(property(contentRoot, "ch2", "font-size-asian"), c.expected[3]);
    }
}

// Both pages start 28 by 21 cm. The slides turn to 19.05 by 25.4 cm, while the notes are expected
// at 21 by 28 cm portrait: turned but not rescaled. So the shared layout has to be split into two.
TEST(OdfContent, SlidesAndNotesSharingOnePageLayoutGetEachTheirOwnSize)
{
    ScratchFolder scratch;
    OdfDeckRecipe recipe;
    recipe.notesShareSlideLayout = true;  // both 28 cm by 21 cm
    const std::string deck = scratch.file("deck.odp");
    testing::buildOdfDeck(deck, recipe);

    testing::rotateLikeTheBatchRun(deck, portrait);

    const auto slides = testing::odfPageLayout(deck, "slides");
    const auto notes = testing::odfPageLayout(deck, "notes");
    EXPECT_EQ(slides.width + " " + slides.height, "19.05cm 25.4cm");
    EXPECT_EQ(notes.width + " " + notes.height + " " + notes.orientation, "21cm 28cm portrait");
    Application application;
    const auto pageSetup = application.Presentations().Open(deck)->PageSetup();
    EXPECT_DOUBLE_EQ(pageSetup->SlideWidth(), 540);
    EXPECT_EQ(pageSetup->NotesOrientation(), portrait);
}

// A carriage return written as a character reference is part of the text; written back raw, every
// reader would see a line feed instead.
TEST(OdfContent, RewrittenFilesKeepTheirTextAsReadersSeeIt)
{
    // Each run starts from a copy of the recipe, so setting boxText below does not leak into the
    // next iteration.
    for (OdfDeckRecipe recipe : {OdfDeckRecipe {}, flatDeck()}) {
        SCOPED_TRACE(recipe.flat ? "flat file" : "package");
        recipe.boxText = "one&#xD;two&#13;&#10;three";
        ScratchFolder scratch;
        const std::string deck = scratch.file("deck" + extensionOf(recipe));
        testing::buildOdfDeck(deck, recipe);

        testing::rotateLikeTheBatchRun(deck, portrait);

        // The slide width proves the save rewrote content.xml rather than leaving it as built.
        EXPECT_EQ(testing::odfPageLayout(deck, "slides").width, "19.05cm") << "the file was rewritten";
        const auto content = odfPart(deck, "content.xml");
        EXPECT_STREQ(elementWith(*content, "name", "Box").child_value("text:p"), "")
            << "the text lies in a span";
        // The span's text must hold the carriage returns as characters, beside the line feed from
        // &#10;.
        EXPECT_STREQ(elementWith(*content, "name", "Box").first_child().first_child().text().get(), "one\rtwo\r\nthree");
    }
}

TEST(OdfPageSetup, SaveThatChangesNothingWritesNothing)
{
    // The deck is built already portrait at 19.05 by 25.4 cm, so rotating it to portrait has
    // nothing to change.
    OdfDeckRecipe portraitDeck;
    portraitDeck.slideWidth = 19.05;
    portraitDeck.slideHeight = 25.4;
    OdfDeckRecipe flatPortrait = portraitDeck;
    flatPortrait.flat = true;
    for (const OdfDeckRecipe& recipe : {portraitDeck, flatPortrait}) {
        SCOPED_TRACE(recipe.flat ? "flat file" : "package");
        ScratchFolder scratch;
        const std::string deck = scratch.file("deck" + extensionOf(recipe));
        testing::buildOdfDeck(deck, recipe);
        struct stat before {};
        ::stat(deck.c_str(), &before);
        const std::string bytes = readFile(deck);

        testing::rotateLikeTheBatchRun(deck, portrait);

        struct stat after {};
        ::stat(deck.c_str(), &after);
        EXPECT_TRUE(readFile(deck) == bytes);
        // A save that writes a new file and moves it over the path would give a new inode even
        // with identical bytes. So the same inode shows the file was left untouched.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    }
}

// The refusal happens at Save, not when FirstSlideNumber is set. The same open presentation must
// then save once the number is back at 1.
TEST(OdfPageSetup, FirstSlideNumberOtherThanOneIsRefusedAtSave)
{
    for (const OdfDeckRecipe& recipe : {OdfDeckRecipe {}, flatDeck()}) {
        SCOPED_TRACE(recipe.flat ? "flat file" : "package");
        ScratchFolder scratch;
        const std::string deck = scratch.file("deck" + extensionOf(recipe));
        testing::buildOdfDeck(deck, recipe);
        const std::string bytes = readFile(deck);

        Application application;
        const auto presentation = application.Presentations().Open(deck);
        const auto pageSetup = presentation->PageSetup();
        pageSetup->SlideOrientation(portrait);
        pageSetup->FirstSlideNumber(5);
        try {
            presentation->Save();
            ADD_FAILURE() << "not refused";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failure::InvalidArgument);
            // The description must quote the deck's path.
            EXPECT_NE(failure.description().find("\"" + deck + "\""), std::string::npos) << failure.description();
        }
        // Neither the deck nor the scratch folder may show any trace of the refused save.
        EXPECT_TRUE(readFile(deck) == bytes) << "the file was changed";
        EXPECT_EQ(scratch.names().size(), 1u) << "a temporary file was left";

        // After the refusal the open presentation stays usable: resetting the number lets the
        // pending orientation change save.
        pageSetup->FirstSlideNumber(1);
        presentation->Save();
        EXPECT_EQ(testing::odfPageLayout(deck, "slides").orientation, "portrait");
    }
}

TEST(OdfRefusals, EachBadInputFailsClearlyAndLeavesTheFileAsItWas)
{
    // A recipe with one part replaced by the given bytes, or dropped when bytes is std::nullopt.
    const auto withPart = [](const std::string& part, std::optional<std::string> bytes) {
        OdfDeckRecipe recipe;
        recipe.partOverrides[part] = std::move(bytes);
        return recipe;
    };
    OdfDeckRecipe brokenChart = withPart("Object 1/content.xml", "<office:document-content><office:body>");
    brokenChart.chart = true;
    OdfDeckRecipe encrypted;
    encrypted.encrypted = true;
    OdfDeckRecipe signedDeck;
    signedDeck.signature = true;
    OdfDeckRecipe starOffice;
    starOffice.mimetype = "application/vnd.sun.xml.impress";
    OdfDeckRecipe flatText = flatDeck();
    flatText.mimetype = "application/vnd.oasis.opendocument.text";
    OdfDeckRecipe foreignMimetype = flatWithLongRootStartTag(10);
    // The extra namespace's mimetype claims a presentation, but the file's real mimetype says
    // text. Only the latter may decide.
    foreignMimetype.rootAttributes += " extra:mimetype=\"application/vnd.oasis.opendocument.presentation\"";
    foreignMimetype.mimetype = "application/vnd.oasis.opendocument.text";
    const std::string odfStyles = "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>";
    const std::string textBody = "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">"
                                 "<office:body><office:text/></office:body></office:document-content>";
    struct Refusal {
        const char* name;
        OdfDeckRecipe recipe;
        int number;
        bool opens;
        // readOnly makes the deck mode 0444 before opening, so the failure can only come at Save.
        bool readOnly = false;
        // An empty advice always matches, since find("") returns 0.
        const char* advice = "";  // what the description tells the user to do
    };
    // opens records whether Open succeeds and the failure comes only at Save (chart, signature,
    // read-only), or whether Open itself throws.
    const Refusal refusals[] = {
        {"encrypted", encrypted, failure::PasswordProtected, false},
        {"OpenOffice.org 1 (.sxi)", starOffice, failure::UnsupportedFormat, false, false,
         "Save it as .odp (OpenDocument Presentation) first."},
        {"broken manifest", withPart("META-INF/manifest.xml", "<manifest:manifest xmlns:manifest=\"urn:oasis"), failure::Damaged,
         false},
        {"manifest of something else", withPart("META-INF/manifest.xml", "<manifest/>"), failure::Damaged, false},
        {"no manifest", withPart("META-INF/manifest.xml", std::nullopt), failure::Damaged, false},
        {"no styles.xml", withPart("styles.xml", std::nullopt), failure::Damaged, false},
        {"no content.xml", withPart("content.xml", std::nullopt), failure::Damaged, false},
        {"malformed content.xml", withPart("content.xml", "<office:document-content><office:body>"), failure::Damaged, false},
        {"a text document's body", withPart("content.xml", textBody), failure::Damaged, false},
        {"no page layouts", withPart("styles.xml", odfStyles), failure::Damaged, false},
        {"malformed embedded chart", brokenChart, failure::Damaged, true},
        {"digitally signed", signedDeck, failure::DigitallySigned, true},
        {"read-only flat file", flatDeck(), failure::PermissionDenied, true, true},
        {"flat text document", flatText, failure::NotAPresentation, false},
        {"flat file naming a presentation in another namespace", foreignMimetype, failure::NotAPresentation, false},
        {"flat file whose root start tag ends past 1 MB", flatWithLongRootStartTag(1 << 20), failure::NotAPresentation,
         false},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ScratchFolder scratch;
        const std::string path = scratch.file("deck" + extensionOf(refusal.recipe));
        testing::buildOdfDeck(path, refusal.recipe);
        if (refusal.readOnly)
            ::chmod(path.c_str(), 0444);
        const std::string before = readFile(path);

        // Set only once Open returns, so it tells which of the two steps threw.
        bool opened = false;
        try {
            Application application;
            const auto presentation = application.Presentations().Open(path);
            opened = true;
            // Every case asks for a real change, so a deck that opens must reach a save that would
            // write.
            presentation->PageSetup()->SlideSize(1);
            presentation->PageSetup()->SlideOrientation(portrait);
            presentation->Save();
            ADD_FAILURE() << "not refused";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), refusal.number) << failure.description();
            EXPECT_NE(failure.description().find("\"" + path + "\""), std::string::npos) << failure.description();
            EXPECT_NE(failure.description().find(refusal.advice), std::string::npos) << failure.description();
        }
        EXPECT_EQ(opened, refusal.opens);
        EXPECT_TRUE(readFile(path) == before) << "the file was changed";
        EXPECT_EQ(scratch.names().size(), 1u) << "a temporary file was left";
    }
}

}  // namespace
}  // namespace veltrano::engine
