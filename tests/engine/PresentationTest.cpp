// The engine through its object model, on decks the tests build: what the page set-up gives,
// what lands on disk, and what is refused.
#include "BatchRun.h"
#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "PartTrees.h"
#include "Scratch.h"
#include "ZipFixture.h"
#include "odf/OdfDeckBuilder.h"
#include "ppt/PptDeckBuilder.h"

#include "engine/Application.h"
#include "engine/EngineFailure.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace veltrano::engine {
namespace {

using testing::DeckRecipe;
using testing::ScratchFolder;
using testing::readFile;

// The two orientation values PageSetup takes, compared with SlideOrientation and NotesOrientation
// below.
constexpr int portrait = PageSetup::msoOrientationVertical;
constexpr int landscape = PageSetup::msoOrientationHorizontal;

// Rotates a deck file in place the way the batch run does, so these tests check what a batch run
// would write.
void rotate(const std::string& path, int orientation)
{
    testing::rotateLikeTheBatchRun(path, orientation);
}

// Copies into the scratch folder under a new name; std::filesystem::copy_file fails when that name
// already exists, so each name is used once per folder.
std::string copyOf(const ScratchFolder& scratch, const std::string& path, const std::string& name)
{
    const std::string copy = scratch.file(name);
    std::filesystem::copy_file(path, copy);
    return copy;
}

// Parses one part of a package and returns, in document order, the value of each attribute the
// XPath selects or the name of each element it selects; queries use local-name() so any prefix
// matches.
std::vector<std::string> values(const std::string& path, const std::string& part, const char* xpath)
{
    pugi::xml_document document;
    const std::string bytes = testing::entryBytes(path, part);
    document.load_buffer(bytes.data(), bytes.size());
    std::vector<std::string> found;
    for (const pugi::xpath_node& node : document.select_nodes(xpath))
        found.push_back(node.attribute() ? node.attribute().value() : node.node().name());
    return found;
}

// Every deck, whatever its size, type, first slide number or notes orientation, must come out of
// the batch rotation with slide size 1, first slide 1, both orientations as asked, and 540 × 720
// points in portrait or 720 × 540 in landscape.
TEST(PageSetUp, GivesEveryDeckTheOnScreenSizeInTheChosenOrientation)
{
    DeckRecipe tall = testing::portraitOnScreen();
    DeckRecipe strictWide = testing::widescreen();
    strictWide.strict = true;
    DeckRecipe a4;
    // 9906000 × 6858000 EMU is 780 × 540 points at 12700 EMU per point.
    a4.slideWidth = 9906000;
    a4.slideHeight = 6858000;
    a4.slideType = "A4";
    a4.firstSlideNumber = 5;
    a4.notesWidth = 9144000;
    a4.notesHeight = 6858000;
    const std::pair<const char*, DeckRecipe> decks[] = {
        {"4:3 landscape", DeckRecipe {}}, {"16:9 landscape", testing::widescreen()}, {"already portrait", tall},
        {"strict 16:9", strictWide},    {"A4, first slide 5, landscape notes", a4}};

    for (const auto& [name, recipe] : decks) {
        // Each deck goes both ways, including to the orientation it already has.
        for (const int orientation : {portrait, landscape}) {
            SCOPED_TRACE(std::string(name) + (orientation == portrait ? ", to portrait" : ", to landscape"));
            ScratchFolder scratch;
            const std::string original = scratch.file("original.pptx");
            testing::buildDeck(original, recipe);
            // The rotation works on a copy so the untouched original is left for the faithfulness
            // check.
            const std::string deck = copyOf(scratch, original, "deck.pptx");

            rotate(deck, orientation);

            Application application;
            const auto presentation = application.Presentations().Open(deck);
            const auto pageSetup = presentation->PageSetup();
            EXPECT_EQ(pageSetup->SlideSize(), 1);
            EXPECT_EQ(pageSetup->FirstSlideNumber(), 1);
            EXPECT_EQ(pageSetup->SlideOrientation(), orientation);
            EXPECT_EQ(pageSetup->NotesOrientation(), orientation);
            EXPECT_DOUBLE_EQ(pageSetup->SlideWidth(), orientation == portrait ? 540 : 720);
            EXPECT_DOUBLE_EQ(pageSetup->SlideHeight(), orientation == portrait ? 720 : 540);
            const auto sizes = testing::pageSizesOnDisk(deck);
            // The notes size on disk must be taller than wide exactly when portrait was asked for.
            EXPECT_EQ(sizes.notesWidth < sizes.notesHeight, orientation == portrait);
            // Whatever type the deck had, A4 included, the slide size type written is screen4x3.
            EXPECT_EQ(values(deck, "ppt/presentation.xml", "//*[local-name()='sldSz']/@type"),
                      std::vector<std::string> {"screen4x3"});
            testing::expectFaithfulRotation(original, deck);
            // Only the two decks are left: the save leaves no temporary file behind.
            EXPECT_EQ(scratch.names(), (std::vector<std::string> {"deck.pptx", "original.pptx"}));
        }
    }
}

// 16:9 to portrait: one factor, 0.5625, and the content centred vertically.
TEST(PageSetUp, ScalesPositionsSizesAndTextByOneFactor)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("deck.pptx");
    testing::buildDeck(deck, testing::widescreen());
    // The factor is 540 / 960 = 0.5625, the portrait width over the widescreen width of 960
    // points.
    rotate(deck, portrait);

    const auto boxes = testing::topLevelBoxes(deck, "ppt/slides/slide1.xml");
    const testing::Box box = boxes.at("Box");
    // 514350 = 914400 × 0.5625: positions scale, and y also gains half the unused page height.
    EXPECT_EQ(box.x, 514350);
    EXPECT_EQ(box.y, 3671888);  // 1828800 * 0.5625 + (9144000 - 6858000 * 0.5625) / 2
    // 2057400 and 1028700 are 3657600 and 1828800 × 0.5625: sizes scale but are not shifted.
    EXPECT_EQ(box.cx, 2057400);
    EXPECT_EQ(box.cy, 1028700);
    EXPECT_EQ(boxes.count("Title"), 0u) << "a placeholder without geometry keeps inheriting it";
    // Layout geometry scales too: 685800 × 0.5625 = 385762.5, rounded up to 385763.
    EXPECT_EQ(testing::topLevelBoxes(deck, "ppt/slideLayouts/slideLayout1.xml").at("Layout Title").x, 385763);

    const std::string slide = "ppt/slides/slide1.xml";
    using Values = std::vector<std::string>;
    // Run sizes in hundredths of a point: 1350 is 2400 × 0.5625, and 1013 and 788 are 1012.5 and
    // 787.5 rounded up, from 1800 and 1400.
    EXPECT_EQ(values(deck, slide, "//*[local-name()='r']/*[local-name()='rPr']/@sz"),
              (Values {"1350", "1013", "788", "788", "788", "788"}));
    // The line width 7144 is 12700 × 0.5625 = 7143.75 rounded; insets, point spacing and paragraph
    // margins take the same factor, e.g. 51435 = 91440 × 0.5625.
    EXPECT_EQ(values(deck, slide, "//*[local-name()='spPr']/*[local-name()='ln']/@w")[0], "7144");
    EXPECT_EQ(values(deck, slide, "//*[local-name()='bodyPr']/@lIns")[0], "51435");
    EXPECT_EQ(values(deck, slide, "//*[local-name()='spcPts']/@val")[0], "1350");
    EXPECT_EQ(values(deck, slide, "//*[local-name()='pPr']/@marL")[0], "192881");
    // A group's own offset and extent follow the page; its children keep the group's coordinates.
    EXPECT_EQ(values(deck, slide, "//*[local-name()='grpSp']/*[local-name()='grpSpPr']/*/*/@*"),
              (Values {"2812500", "4893188", "1125000", "562500", "0", "0", "4000000", "2000000"}));
    EXPECT_EQ(values(deck, slide, "//*[local-name()='grpSp']/*[local-name()='sp']/*[local-name()='spPr']/*/*/@*"),
              (Values {"100000", "200000", "3000000", "1500000"}));
    // Table columns and rows scale like shapes: 1125000 = 2000000 × 0.5625, and 208598 is 370840 ×
    // 0.5625 = 208597.5 rounded up.
    EXPECT_EQ(values(deck, slide, "//*[local-name()='gridCol']/@w"), (Values {"1125000", "1125000"}));
    EXPECT_EQ(values(deck, slide, "//*[local-name()='tr']/@h"), (Values {"208598", "208598"}));
    // Master title sizes and the presentation's default text take the same factor: 2475 = 4400 ×
    // 0.5625.
    EXPECT_EQ(values(deck, "ppt/slideMasters/slideMaster1.xml", "//*[local-name()='titleStyle']//@sz"),
              (Values {"2475"}));
    EXPECT_EQ(values(deck, "ppt/presentation.xml", "//*[local-name()='defaultTextStyle']//@sz"), (Values {"1013"}));
}

// Elements are DrawingML by the namespace their prefix is bound to where they stand: a binding
// made on an inner element holds for it and below it, and ends with it.
TEST(PageSetUp, SizesFollowTheNamespaceTheirPrefixIsBoundTo)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("deck.pptx");
    const std::string drawing = "http://schemas.openxmlformats.org/drawingml/2006/main";
    DeckRecipe recipe;
    // In order: a bound to DrawingML; a rebound to another namespace on its run; a back in scope;
    // d bound to DrawingML; DrawingML as the default namespace; an unprefixed rPr with no default
    // namespace in scope; an endParaRPr under a rebound a.
    recipe.slideXmlOverride =
        "<p:sld xmlns:a=\"" + drawing + "\" xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
        "<p:cSld><p:spTree><p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Box\"/></p:nvSpPr><p:txBody><a:p>"
        "<a:r><a:rPr sz=\"2400\"/></a:r>"
        "<a:r xmlns:a=\"urn:example:other\"><a:rPr sz=\"2400\"/></a:r>"
        "<a:r><a:rPr sz=\"2400\"/></a:r>"
        "<d:r xmlns:d=\"" + drawing + "\"><d:rPr sz=\"2400\"/></d:r>"
        "<r xmlns=\"" + drawing + "\"><rPr sz=\"2400\"/></r>"
        "<a:r><rPr sz=\"2400\"/></a:r>"
        "<a:endParaRPr xmlns:a=\"urn:example:other\" sz=\"2400\"/>"
        "</a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
    testing::buildDeck(deck, recipe);

    rotate(deck, portrait);

    // 4:3 to portrait scales by 0.75, so only the DrawingML elements go from 2400 to 1800; the
    // second, sixth and seventh keep 2400.
    EXPECT_EQ(values(deck, "ppt/slides/slide1.xml", "//*[local-name()='rPr' or local-name()='endParaRPr']/@sz"),
              (std::vector<std::string> {"1800", "2400", "1800", "1800", "1800", "2400", "2400"}));
}

// Relationship targets are URIs relative to their part: escapes, "." and "..", a fragment and an
// absolute path all name the same slides, which are mapped like those of a plain deck.
TEST(PageSetUp, FindsSlidesHoweverTheirTargetsAreWritten)
{
    ScratchFolder scratch;
    const std::string plain = scratch.file("plain.pptx");
    const std::string deck = scratch.file("deck.pptx");
    testing::buildDeck(plain);
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const auto relationship = [&](int id, const std::string& kind, const std::string& target) {
        return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + type + kind + "\" Target=\"" + target
             + "\"/>";
    };
    DeckRecipe recipe;
    // Relative to ppt/presentation.xml these name the parts of a plain deck: %31 is an escaped
    // digit 1, the dot segments and doubled slash collapse to ppt/slides/slide2.xml, the fragment
    // is dropped, and a leading slash starts from the package root.
    recipe.replacedEntries["ppt/_rels/presentation.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        + relationship(1, "slideMaster", "/ppt/slideMasters/slideMaster1.xml")
        + relationship(2, "slide", "./slides/slide%31.xml")
        + relationship(3, "slide", "../../ppt//slides/../slides/./slide2.xml#x")
        + relationship(4, "notesMaster", "notesMasters/notesMaster1.xml")
        + relationship(5, "handoutMaster", "handoutMasters/handoutMaster1.xml")
        + relationship(6, "theme", "theme/theme1.xml") + "</Relationships>";
    testing::buildDeck(deck, recipe);

    // Copied before rotating so the check below can prove the slides really were rewritten.
    const std::string unrotated = copyOf(scratch, plain, "unrotated.pptx");

    rotate(plain, portrait);
    rotate(deck, portrait);

    for (const char* part : {"ppt/slides/slide1.xml", "ppt/slides/slide2.xml", "ppt/slideMasters/slideMaster1.xml"}) {
        // Equal to the plain deck's mapped parts and different from its unmapped ones: the slides
        // were found and mapped.
        EXPECT_EQ(testing::entryBytes(deck, part), testing::entryBytes(plain, part)) << part;
        EXPECT_NE(testing::entryBytes(deck, part), testing::entryBytes(unrotated, part)) << part;
    }
}

// SmartArt drawings and charts follow their frames: the drawing's shapes scale with the frame and
// stay in it, the text of both takes the page's factor, and the parts they are drawn from keep
// their bytes. Both slides share one drawing and one chart, mapped once.
TEST(PageSetUp, DiagramDrawingsAndChartsFollowTheirFrames)
{
    using Values = std::vector<std::string>;
    // Expected attribute strings per deck, in document order.
    struct Case {
        const char* name;
        DeckRecipe recipe;
        int orientation;
        Values gamma;       // x, y, cx, cy of the drawing's third shape
        Values textSizes;   // the drawing's
        Values chartSizes;  // title, axes, legend, default
        Values lineAndMarker;
    };
    // A default 4:3 deck, whose factor to portrait is 540 / 720 = 0.75.
    DeckRecipe classic;
    DeckRecipe wide = testing::widescreen();
    DeckRecipe tall = testing::portraitOnScreen();
    DeckRecipe strict;
    strict.strict = true;
    DeckRecipe grouped;
    grouped.framesInGroup = true;
    // 5 in × 3.75 in with no type: 4572000 EMU is 360 points, so to portrait the width grows by
    // 540 / 360 = 1.5.
    DeckRecipe small;
    small.slideWidth = 4572000;
    small.slideHeight = 3429000;
    small.slideType.clear();
    std::vector<Case> cases = {
        {"4:3 to portrait, 0.75", classic, portrait, {"4320540", "428625", "1851660", "857250"}, {"1500", "1500", "1500"},
         {"1350", "1350", "900", "900", "1050", "750"}, {"21431", "5"}},
        {"16:9 to portrait, 0.5625", wide, portrait, {"3240405", "321469", "1388745", "642938"}, {"1125", "1125", "1125"},
         {"1013", "1013", "675", "675", "788", "563"}, {"16073", "4"}},
        {"portrait to landscape, 0.75", tall, landscape, {"4320540", "428625", "1851660", "857250"},
         {"1500", "1500", "1500"}, {"1350", "1350", "900", "900", "1050", "750"}, {"21431", "5"}},
        {"strict, 4:3 to portrait", strict, portrait, {"4320540", "428625", "1851660", "857250"}, {"1500", "1500", "1500"},
         {"1350", "1350", "900", "900", "1050", "750"}, {"21431", "5"}},
        {"5 in x 3.75 in to portrait, 1.5", small, portrait, {"8641080", "857250", "3703320", "1714500"},
         {"3000", "3000", "3000"}, {"2700", "2700", "1800", "1800", "2100", "1500"}, {"42863", "11"}},
        // In a group the frames keep the group's coordinates; only the group's own box shrinks.
        {"in a group, 4:3 to portrait", grouped, portrait, {"2800000", "250000", "1200000", "500000"},
         {"1500", "1500", "1500"}, {"1350", "1350", "900", "900", "1050", "750"}, {"21431", "5"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets both a SmartArt drawing and a chart.
        c.recipe.diagram = true;
        c.recipe.chart = true;
        ScratchFolder scratch;
        const std::string original = scratch.file("original.pptx");
        testing::buildDeck(original, c.recipe);
        const std::string deck = copyOf(scratch, original, "deck.pptx");

        rotate(deck, c.orientation);

        testing::expectFaithfulRotation(original, deck);
        const std::string drawing = "ppt/diagrams/drawing1.xml";
        // The shape's box and its text box must both land on the same four numbers.
        EXPECT_EQ(values(deck, drawing, "//*[local-name()='sp'][3]/*[local-name()='spPr']/*[local-name()='xfrm']/*/@*"), c.gamma);
        EXPECT_EQ(values(deck, drawing, "//*[local-name()='sp'][3]/*[local-name()='txXfrm']/*/@*"), c.gamma);
        EXPECT_EQ(values(deck, drawing, "//*[local-name()='rPr']/@sz"), c.textSizes);
        const std::string chart = "ppt/charts/chart1.xml";
        EXPECT_EQ(values(deck, chart, "//*[local-name()='defRPr' or local-name()='rPr']/@sz"), c.chartSizes);
        EXPECT_EQ(values(deck, chart, "//*[local-name()='ln']/@w | //*[local-name()='marker']/*[local-name()='size']/@val"),
                  c.lineAndMarker);
        // The same list in every case, whatever the factor.
        EXPECT_EQ(values(deck, chart, "//*[local-name()='manualLayout']/*/@val"),
                  (Values {"edge", "edge", "0.08", "0.2", "0.6", "0.65", "edge", "edge", "0.75", "0.4", "0.22", "0.2"}))
            << "positions in a chart are fractions of it";
        const auto before = testing::rawEntries(original);
        const auto after = testing::rawEntries(deck);
        // Entries are paired by position, so the rewrite must keep the entry order; among diagram,
        // chart and embedding parts only the drawing and the chart may change, and both must.
        for (std::size_t i = 0; i < before.size(); ++i) {
            const std::string& name = before[i].name;
            if (name.find("diagrams/") != std::string::npos || name.find("charts/") != std::string::npos
                || name.find("embeddings/") != std::string::npos) {
                EXPECT_EQ(before[i] == after[i], name != drawing && name != chart) << name;
            }
        }
    }
}

TEST(PageSetUp, SaveThatChangesNothingWritesNothing)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("deck.pptx");
    DeckRecipe recipe = testing::portraitOnScreen();
    testing::buildDeck(deck, recipe);
    const std::string before = readFile(deck);
    // stat is taken before and after to tell an untouched file from one rewritten with the same
    // bytes.
    struct stat statusBefore {};
    ::stat(deck.c_str(), &statusBefore);

    rotate(deck, portrait);

    struct stat statusAfter {};
    ::stat(deck.c_str(), &statusAfter);
    EXPECT_TRUE(readFile(deck) == before);
    // The same inode means the file was not replaced; the same nanosecond modification time means
    // it was not written in place either.
    EXPECT_EQ(statusAfter.st_ino, statusBefore.st_ino);
    EXPECT_EQ(statusAfter.st_mtim.tv_nsec, statusBefore.st_mtim.tv_nsec);
}

// A save begins the new file with what no mapping can change, and puts what might change after
// it, as [Content_Types].xml names it: here, where only the notes turn, the notes pages and the
// chart, which stays as it was since only slides draw it.
TEST(PageSetUp, WhatMightChangeIsWrittenLast)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("deck.pptx");
    DeckRecipe recipe = testing::portraitOnScreen();
    recipe.notesWidth = 9144000;
    recipe.notesHeight = 6858000;
    recipe.chart = true;
    testing::buildDeck(deck, recipe);
    // Taken before the rotation, to check afterwards that the chart was left alone although it is
    // written late.
    const std::string chartBefore = testing::entryBytes(deck, "ppt/charts/chart1.xml");

    rotate(deck, portrait);

    EXPECT_EQ(testing::entryBytes(deck, "ppt/charts/chart1.xml"), chartBefore);
    const auto lying = testing::entriesAsTheyLie(deck);
    // Position of an entry as it lies in the zip, or the entry count when the entry is missing.
    const auto at = [&](const std::string& name) { return std::find(lying.begin(), lying.end(), name) - lying.begin(); };
    // The picture, which no mapping changes, lies before the notes pages, and the notes pages
    // before the chart.
    EXPECT_LT(at("ppt/media/image1.png"), at("ppt/notesSlides/notesSlide1.xml"));
    EXPECT_LT(at("ppt/notesSlides/notesSlide2.xml"), at("ppt/charts/chart1.xml"));
    // The chart must be present at all, since a missing name would give the entry count.
    EXPECT_LT(at("ppt/charts/chart1.xml"), static_cast<long>(lying.size()));
}

// Settings changed back and forth before one Save map the content once, from the size at open.
// A second Save maps from the size the first one saved.
TEST(PageSetUp, MapsOncePerSaveFromTheSizeAtOpen)
{
    ScratchFolder scratch;
    const std::string once = scratch.file("once.pptx");
    testing::buildDeck(once, testing::widescreen());
    // Copied before the batch rotation so both files start from the same 16:9 deck.
    const std::string backAndForth = copyOf(scratch, once, "back-and-forth.pptx");
    rotate(once, portrait);

    Application application;
    const auto presentation = application.Presentations().Open(backAndForth);
    const auto pageSetup = presentation->PageSetup();
    pageSetup->SlideSize(1);
    // Five alternating orientations ending in portrait; one Save must map from the size at open,
    // not step by step.
    for (const int orientation : {portrait, landscape, portrait, landscape, portrait})
        pageSetup->SlideOrientation(orientation);
    pageSetup->NotesOrientation(portrait);
    pageSetup->FirstSlideNumber(1);
    presentation->Save();
    // Byte-equal to a single batch rotation of the same deck.
    EXPECT_EQ(testing::entryBytes(backAndForth, "ppt/slides/slide1.xml"), testing::entryBytes(once, "ppt/slides/slide1.xml"));

    // The saved portrait state is the starting point for the second Save.
    const std::string portraitCopy = copyOf(scratch, backAndForth, "portrait.pptx");
    pageSetup->SlideOrientation(landscape);
    presentation->Save();
    // 720 points wide again, and faithful to the portrait file rather than to the 16:9 deck as
    // opened.
    EXPECT_DOUBLE_EQ(pageSetup->SlideWidth(), 720);
    testing::expectFaithfulRotation(portraitCopy, backAndForth);
}

// A Save that failed (here: the file was read-only) and is tried again once the fault is gone
// writes what a first successful Save would have written: the content mapped once, not twice.
TEST(PageSetUp, SaveTriedAgainAfterAFailureMapsOnce)
{
    // A zipped presentation, a zipped OpenDocument deck and a flat OpenDocument file, each checked
    // the same way.
    const std::pair<const char*, std::function<void(const std::string&)>> decks[] = {
        {"deck.pptx", [](const std::string& p) { testing::buildDeck(p, testing::widescreen()); }},
        {"deck.odp", [](const std::string& p) { testing::buildOdfDeck(p); }},
        {"deck.fodp", [](const std::string& p) {
             testing::OdfDeckRecipe flat;
             flat.flat = true;
             testing::buildOdfDeck(p, flat);
         }},
    };
    for (const auto& [name, build] : decks) {
        SCOPED_TRACE(name);
        ScratchFolder scratch;
        const std::string deck = scratch.file(name);
        build(deck);
        const std::string reference = copyOf(scratch, deck, std::string("reference-") + name);
        // The reference is what one successful rotation writes.
        rotate(reference, portrait);

        Application application;
        const auto presentation = application.Presentations().Open(deck);
        const auto pageSetup = presentation->PageSetup();
        pageSetup->SlideSize(1);
        pageSetup->SlideOrientation(portrait);
        pageSetup->NotesOrientation(portrait);
        ::chmod(deck.c_str(), 0444);
        // Without write permission the first Save must throw PermissionDenied rather than succeed.
        try {
            presentation->Save();
            ADD_FAILURE() << "a read-only file was saved";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failure::PermissionDenied) << failure.description();
        }
        ::chmod(deck.c_str(), 0644);
        // With permission back, the retry must not apply the mapping a second time.
        presentation->Save();
        EXPECT_DOUBLE_EQ(pageSetup->SlideWidth(), 540);

        // A flat file has no entries, so it is compared whole.
        if (std::string(name).ends_with(".fodp")) {
            EXPECT_TRUE(readFile(deck) == readFile(reference));
            continue;
        }
        const auto entries = testing::rawEntries(reference);
        // Same entry count first, then every entry byte for byte; ASSERT ends this case when the
        // counts differ.
        ASSERT_EQ(testing::rawEntries(deck).size(), entries.size());
        for (const auto& entry : entries)
            EXPECT_EQ(testing::entryBytes(deck, entry.name), testing::entryBytes(reference, entry.name)) << entry.name;
    }
}

// Between two Saves the presentation counts as open: another program's version of the file is
// not overwritten.
TEST(PageSetUp, SaveAfterAnotherProgramReplacedTheSavedFileIsRefused)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("deck.pptx");
    testing::buildDeck(deck, testing::widescreen());
    const std::string theirs = scratch.file("theirs.pptx");
    DeckRecipe tall = testing::portraitOnScreen();
    testing::buildDeck(theirs, tall);

    Application application;
    const auto presentation = application.Presentations().Open(deck);
    const auto pageSetup = presentation->PageSetup();
    pageSetup->SlideSize(1);
    pageSetup->SlideOrientation(portrait);
    presentation->Save();
    // rename replaces the saved deck with another file in one step, as a program saving over it
    // would.
    std::filesystem::rename(theirs, deck);
    const std::string replaced = readFile(deck);

    // A further change, so the second Save has something to write.
    pageSetup->SlideOrientation(landscape);
    try {
        presentation->Save();
        ADD_FAILURE() << "not refused";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure::ChangedByAnotherProgram) << failure.description();
    }
    // The refusal leaves the other program's bytes in place.
    EXPECT_TRUE(readFile(deck) == replaced) << "the other program's file was overwritten";
}

// A dry run asks previewSave: it must write nothing and foresee exactly what Save then does.
TEST(PageSetUp, PreviewOfASaveForeseesItWithoutWriting)
{
    DeckRecipe tall;
    // Default recipe with width and height swapped: already portrait, so nothing needs writing.
    std::swap(tall.slideWidth, tall.slideHeight);
    DeckRecipe signedDeck = testing::widescreen();
    signedDeck.signature = true;
    DeckRecipe protectedDeck = testing::widescreen();
    protectedDeck.modifyVerifier = true;
    struct Case {
        const char* name;
        DeckRecipe recipe;
        bool readOnly;
        bool writes;
        int refusal;  // 0: none
    };
    // A read-only deck that is already as asked is not refused, since nothing is written; a deck
    // that must change is refused with the reason Save gives.
    const Case cases[] = {
        {"to turn", testing::widescreen(), false, true, 0},
        {"already as asked", tall, false, false, 0},
        {"already as asked, read-only", tall, true, false, 0},
        {"read-only", testing::widescreen(), true, true, failure::PermissionDenied},
        {"signed", signedDeck, false, true, failure::DigitallySigned},
        {"protected", protectedDeck, false, true, failure::ProtectedAgainstChanges},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string deck = scratch.file("deck.pptx");
        testing::buildDeck(deck, c.recipe);
        if (c.readOnly)
            ::chmod(deck.c_str(), 0444);
        const std::string before = readFile(deck);

        Application application;
        const auto presentation = application.Presentations().Open(deck);
        const auto pageSetup = presentation->PageSetup();
        pageSetup->SlideSize(1);
        pageSetup->SlideOrientation(portrait);
        pageSetup->NotesOrientation(portrait);
        // Called after the settings, so it predicts the Save below.
        const auto preview = presentation->previewSave();
        EXPECT_TRUE(readFile(deck) == before) << "the preview wrote";
        // No temporary file either: only the deck is in the folder.
        EXPECT_EQ(scratch.names(), std::vector<std::string> {"deck.pptx"});
        EXPECT_EQ(preview.writes, c.writes);
        EXPECT_EQ(preview.refusal ? preview.refusal->number() : 0, c.refusal);

        int refusedWith = 0;
        try {
            presentation->Save();
        } catch (const Failure& failure) {
            refusedWith = failure.number();
        }
        EXPECT_EQ(refusedWith, c.refusal);
        // The file changes exactly when the preview said it would write and nothing refused it.
        EXPECT_EQ(readFile(deck) != before, c.writes && c.refusal == 0);
    }
}

// A carriage return written as a character reference is part of the text; written back raw, every
// reader would see a line feed instead.
TEST(PageSetUp, RewrittenPartsKeepTheirTextAsReadersSeeIt)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("deck.pptx");
    DeckRecipe recipe;
    // The text holds a carriage return as a reference, CR LF as two references, and a raw CR LF;
    // the instruction body holds a raw CR LF.
    recipe.slideXmlOverride =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><?app first\r\nsecond?>"
        "<p:cSld><p:spTree><p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Box\"/></p:nvSpPr><p:spPr><a:xfrm>"
        "<a:off x=\"914400\" y=\"914400\"/><a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm></p:spPr><p:txBody><a:p>"
        "<a:r><a:t>one&#xD;two&#13;&#10;three\r\nfour</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
    testing::buildDeck(deck, recipe);

    rotate(deck, portrait);

    pugi::xml_document slide;
    const std::string bytes = testing::entryBytes(deck, "ppt/slides/slide1.xml");
    ASSERT_TRUE(slide.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_pi));
    // 685800 = 914400 × 0.75 shows the slide went through the mapping.
    EXPECT_EQ(testing::topLevelBoxes(deck, "ppt/slides/slide1.xml").at("Box").cx, 685800) << "the slide was rewritten";
    // Readers see the references as written, CR and CR LF, and the raw CR LF as a line feed; this
    // holds only if the rewrite keeps the references escaped.
    EXPECT_STREQ(slide.select_node("//*[local-name()='t']").node().text().get(), "one\rtwo\r\nthree\nfour");
    // The instruction keeps its raw bytes, CR LF included.
    EXPECT_NE(bytes.find("<?app first\r\nsecond?>"), std::string::npos) << "the instruction was written anew";
}

// A space between two runs is a word break, a tab run is a gap, a chart's label separator is what
// stands between its labels: a rewrite keeps them, and every other byte but the mapped values.
TEST(PageSetUp, RewrittenPartsKeepEveryCharacter)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("deck.pptx");
    const std::string original = scratch.file("original.pptx");
    DeckRecipe recipe;
    recipe.chart = true;
    // The slide gathers what a rewrite could lose: a byte order mark, a single-quoted declaration,
    // comments, CR LF line ends, spaces around an equals sign, an entity and a character reference
    // in an attribute, whitespace-only and tab runs, a preserved-space run and CDATA.
    recipe.slideXmlOverride =
        "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n<!-- kept -->\r\n"
        "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"\r\n"
        "  xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"\r\n"
        "  xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\r\n"
        "<p:cSld><p:spTree><p:sp><p:nvSpPr><p:cNvPr id='2' name='Box' descr=\"it&apos;s &#10;\"/></p:nvSpPr>"
        "<p:spPr><a:xfrm><a:off x = '914400' y='914400' /><a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm></p:spPr>"
        "<p:txBody><a:bodyPr lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"/><a:p><a:r><a:rPr sz=\"1800\"/><a:t>Abc</a:t></a:r><a:r><a:t> </a:t></a:r>"
        "<a:r><a:t>def</a:t></a:r><a:r><a:t>\t\t</a:t></a:r><a:r><a:t xml:space=\"preserve\">  hij  </a:t></a:r>"
        "</a:p>\r\n  <a:p><a:r><a:t><![CDATA[a <b> c]]></a:t></a:r><!-- note --></a:p></p:txBody></p:sp>\r\n"
        "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"3\" name=\"Chart\"/><p:cNvGraphicFramePr/><p:nvPr/>"
        "</p:nvGraphicFramePr><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"4000000\" cy=\"3000000\"/></p:xfrm>"
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
        "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId4\"/>"
        "</a:graphicData></a:graphic></p:graphicFrame></p:spTree></p:cSld></p:sld>\r\n";
    // A pie chart whose label separator is a single space, with a default text size for the
    // rewrite to map.
    recipe.replacedEntries["ppt/charts/chart1.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart><c:plotArea><c:pieChart><c:ser>"
        "<c:dLbls><c:separator> </c:separator><c:showVal val=\"1\"/></c:dLbls></c:ser></c:pieChart></c:plotArea>"
        "</c:chart><c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1000\"/></a:pPr></a:p></c:txPr></c:chartSpace>";
    testing::buildDeck(original, recipe);
    std::filesystem::copy_file(original, deck);

    rotate(deck, portrait);

    // Each part must be rewritten, show no tree difference, and match byte for byte once attribute
    // values are removed.
    for (const std::string part : {"ppt/slides/slide1.xml", "ppt/charts/chart1.xml", "ppt/presentation.xml"}) {
        SCOPED_TRACE(part);
        const std::string before = testing::entryBytes(original, part);
        const std::string after = testing::entryBytes(deck, part);
        EXPECT_NE(after, before) << "not rewritten";
        EXPECT_FALSE(testing::treeDifference(before, after)) << *testing::treeDifference(before, after);
        EXPECT_EQ(testing::withoutAttributeValues(after), testing::withoutAttributeValues(before));
    }
}

TEST(ObjectModel, AnswersLikeThePresentationProgramAndFailsWith91AfterCloseOrQuit)
{
    ScratchFolder scratch;
    const std::string first = scratch.file("first.pptx");
    const std::string second = scratch.file("second.pptx");
    testing::buildDeck(first);
    testing::buildDeck(second, testing::widescreen());

    Application application;
    EXPECT_EQ(application.Name(), "Veltrano");
    application.Visible(true);
    EXPECT_TRUE(application.Visible());
    const auto a = application.Presentations().Open(first);
    const auto b = application.Presentations().Open(second);
    // The presentation opened last is the active one.
    EXPECT_EQ(application.ActivePresentation(), b);
    EXPECT_EQ(application.Presentations().Count(), 2);
    EXPECT_EQ(b->FullName(), second);
    // The widescreen deck reports 960 points wide and slide size 7.
    EXPECT_DOUBLE_EQ(b->PageSetup()->SlideWidth(), 960);
    EXPECT_EQ(b->PageSetup()->SlideSize(), 7);

    // Runs an action and returns the failure number it throws, or 0 when it throws none.
    const auto numberOf = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const Failure& failure) {
            return failure.number();
        }
        return 0;
    };
    const auto pageSetup = b->PageSetup();
    EXPECT_EQ(numberOf([&] { pageSetup->SlideSize(2); }), failure::InvalidArgument);
    EXPECT_EQ(numberOf([&] { pageSetup->SlideOrientation(3); }), failure::InvalidArgument);
    EXPECT_EQ(numberOf([&] { pageSetup->FirstSlideNumber(-1); }), failure::InvalidArgument);
    // Refused values leave the settings as they were.
    EXPECT_DOUBLE_EQ(pageSetup->SlideWidth(), 960) << "a refused value changes nothing";

    // Closing the active presentation makes the other one active; b and any PageSetup taken from
    // it then fail with ObjectNotSet.
    b->Close();
    EXPECT_EQ(application.ActivePresentation(), a);
    EXPECT_EQ(numberOf([&] { pageSetup->SlideWidth(); }), failure::ObjectNotSet);
    EXPECT_EQ(numberOf([&] { b->Save(); }), failure::ObjectNotSet);
    EXPECT_EQ(numberOf([&] { b->Close(); }), failure::ObjectNotSet);

    // After Quit the application and every object taken from it fail the same way.
    application.Quit();
    EXPECT_EQ(numberOf([&] { a->PageSetup(); }), failure::ObjectNotSet);
    EXPECT_EQ(numberOf([&] { application.Presentations(); }), failure::ObjectNotSet);
    EXPECT_EQ(numberOf([&] { application.ActivePresentation(); }), failure::ObjectNotSet);
}

// One bad input: how to make it, the failure number expected, and whether Open accepts it so that
// only Save refuses.
struct Refusal {
    const char* name;
    std::function<void(const std::string& path)> make;
    int number;
    bool opens;  // refused only by Save
};

// Writes a zip with just a content type for ppt/presentation.xml, a root relationship to it and
// the given presentation XML, so a case can vary that part alone.
void writeMinimalPackage(const std::string& path, const std::string& presentationXml)
{
    testing::writeZip(
        path, {{"[Content_Types].xml",
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
                "PartName=\"/ppt/presentation.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
                "presentationml.presentation.main+xml\"/></Types>"},
               {"_rels/.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "officeDocument\" Target=\"ppt/presentation.xml\"/></Relationships>"},
               {"ppt/presentation.xml", presentationXml}});
}

TEST(Refusals, EachBadInputFailsClearlyAndLeavesTheFileAsItWas)
{
    // Namespace declaration for the p prefix, spliced into hand-written parts.
    const std::string pml = "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
    // Turns a change to the widescreen recipe into a maker; the change is copied into the returned
    // lambda.
    const auto deckWith = [](std::function<void(DeckRecipe&)> change) {
        return [change](const std::string& path) {
            DeckRecipe recipe = testing::widescreen();
            change(recipe);
            testing::buildDeck(path, recipe);
        };
    };
    const Refusal refusals[] = {
        {"plain text", [](const std::string& p) { testing::writeFile(p, "this is not a deck\n"); }, failure::NotAPresentation, false},
        {"empty file", [](const std::string& p) { testing::writeFile(p, ""); }, failure::NotAPresentation, false},
        {"truncated zip",
         [](const std::string& p) {
             // Keeps only the first half of a valid deck's bytes.
             testing::buildDeck(p);
             const std::string bytes = readFile(p);
             testing::writeFile(p, bytes.substr(0, bytes.size() / 2));
         },
         failure::Damaged, false},
        {"zip of something else", [](const std::string& p) { testing::writeZip(p, {{"readme.txt", "hello"}}); },
         failure::NotAPresentation, false},
        {"word-processing document",
         deckWith([](DeckRecipe& s) {
             s.mainContentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
         }),
         failure::NotAPresentation, false},
        {"main part missing",
         [](const std::string& p) {
             testing::writeZip(p, {{"[Content_Types].xml", "<Types/>"},
                                   {"_rels/.rels",
                                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                    "relationships/officeDocument\" Target=\"ppt/presentation.xml\"/></Relationships>"}});
         },
         failure::Damaged, false},
        {"malformed presentation part", [&](const std::string& p) { writeMinimalPackage(p, "<p:presentation " + pml + "><p:sldSz"); },
         failure::Damaged, false},
        {"presentation without slide size",
         [&](const std::string& p) { writeMinimalPackage(p, "<p:presentation " + pml + "/>"); }, failure::Damaged, false},
        {"malformed slide", deckWith([](DeckRecipe& s) { s.slideXmlOverride = "<p:sld><p:cSld>"; }), failure::Damaged, true},
        {"malformed chart",
         deckWith([](DeckRecipe& s) {
             s.chart = true;
             s.replacedEntries["ppt/charts/chart1.xml"] = "<c:chartSpace><c:chart>";
         }),
         failure::Damaged, true},
        {"slide nested deeper than any real one",
         deckWith([&](DeckRecipe& s) {
             std::string nested;
             // Three hundred nested groups in one slide.
             for (int i = 0; i < 300; ++i)
                 nested = "<p:grpSp>" + nested + "</p:grpSp>";
             s.slideXmlOverride = "<p:sld " + pml + "><p:cSld><p:spTree>" + nested + "</p:spTree></p:cSld></p:sld>";
         }),
         failure::Damaged, true},
        {"slide that inflates out of proportion",
         deckWith([&](DeckRecipe& s) { s.slideXmlOverride = "<p:sld " + pml + ">" + std::string(4 << 20, ' ') + "</p:sld>"; }),
         failure::Damaged, true},
        {"PowerPoint 95 .ppt",
         [](const std::string& p) {
             testing::PptRecipe recipe;
             // A .ppt built with the NoCurrentUser flaw, expected to be refused as unsupported.
             recipe.flaw = testing::PptFlaw::NoCurrentUser;
             testing::buildPptDeck(p, recipe);
         },
         failure::UnsupportedFormat, false},
        {"encrypted .pptx", [](const std::string& p) { testing::writeFile(p, testing::compoundFileWithStream("EncryptedPackage")); },
         failure::PasswordProtected, false},
        {"OpenDocument presentation without manifest",
         [](const std::string& p) {
             // A mimetype entry and content, but no manifest.
             testing::writeZip(p, {{"mimetype", "application/vnd.oasis.opendocument.presentation", true}, {"content.xml", "<x/>"}});
         },
         failure::Damaged, false},
        {"flat OpenDocument presentation without body",
         [](const std::string& p) {
             testing::writeFile(p, "<?xml version=\"1.0\"?><office:document xmlns:office=\"urn:oasis:names:tc:"
                                   "opendocument:xmlns:office:1.0\" office:mimetype=\"application/vnd.oasis."
                                   "opendocument.presentation\"/>");
         },
         failure::Damaged, false},
        {"protected against changes", deckWith([](DeckRecipe& s) { s.modifyVerifier = true; }), failure::ProtectedAgainstChanges, true},
        {"digitally signed", deckWith([](DeckRecipe& s) { s.signature = true; }), failure::DigitallySigned, true},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, failure::FileAccess, false},
        {"missing file", [](const std::string&) {}, failure::FileNotFound, false},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ScratchFolder scratch;
        const std::string path = scratch.file("deck.pptx");
        // Some makers create no regular file: a folder, or nothing at all.
        refusal.make(path);
        const bool isFile = std::filesystem::is_regular_file(path);
        // Bytes and folder listing before, to prove afterwards that nothing was written or left
        // behind.
        const std::string before = isFile ? readFile(path) : "";
        const auto namesBefore = scratch.names();

        bool opened = false;
        try {
            // The application lives inside the try, so it is gone before the file checks below
            // run.
            Application application;
            const auto presentation = application.Presentations().Open(path);
            // Set only once Open succeeded, to tell a refusal by Open from one by Save.
            opened = true;
            presentation->PageSetup()->SlideSize(1);
            presentation->PageSetup()->SlideOrientation(portrait);
            presentation->Save();
            ADD_FAILURE() << "not refused";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), refusal.number);
            // The description must name the path in double quotes.
            EXPECT_NE(failure.description().find("\"" + path + "\""), std::string::npos) << failure.description();
        }
        EXPECT_EQ(opened, refusal.opens);
        if (isFile) {
            EXPECT_TRUE(readFile(path) == before) << "the file was changed";
        }
        EXPECT_EQ(scratch.names(), namesBefore) << "a temporary file was left";
    }
}

}  // namespace
}  // namespace veltrano::engine
