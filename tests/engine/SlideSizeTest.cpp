// Any slide size in every format, and the way back through the page record.

#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "PartTrees.h"
#include "Scratch.h"
#include "ZipFixture.h"
#include "odf/OdfChecks.h"
#include "odf/OdfDeckBuilder.h"
#include "ppt/PptChecks.h"
#include "ppt/PptDeckBuilder.h"

#include "engine/Application.h"
#include "engine/EngineFailure.h"
#include "engine/SlideSizes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>

namespace veltrano::engine {
namespace {

using testing::ScratchFolder;

constexpr int portrait = PageSetup::msoOrientationVertical;
constexpr int landscape = PageSetup::msoOrientationHorizontal;

// The page set-up veltrano-rotate asks for, with `size` in place of the on-screen show.
void turn(const std::string& path, const PageSize& size, int orientation)
{
    Application application;
    const auto presentation = application.Presentations().Open(path);
    const auto pageSetup = presentation->PageSetup();
    pageSetup->setSlideSize(size);
    pageSetup->FirstSlideNumber(1);
    pageSetup->SlideOrientation(orientation);
    pageSetup->NotesOrientation(portrait);
    presentation->Save();
    presentation->Close();
}

bool writesWhenAskedAgain(const std::string& path, const PageSize& size, int orientation)
{
    Application application;
    const auto presentation = application.Presentations().Open(path);
    const auto pageSetup = presentation->PageSetup();
    pageSetup->setSlideSize(size);
    pageSetup->SlideOrientation(orientation);
    pageSetup->NotesOrientation(portrait);
    return presentation->previewSave().writes;
}

PageSize oriented(PageSize size, int orientation)
{
    if ((orientation == portrait) != (size.width < size.height))
        std::swap(size.width, size.height);
    return size;
}

std::string copyOf(const ScratchFolder& scratch, const std::string& path, const std::string& name)
{
    const std::string copy = scratch.file(name);
    std::filesystem::remove(copy);
    std::filesystem::copy_file(path, copy);
    return copy;
}

// Rewrites one entry of a package as another program would, keeping the others' bytes.
void editEntry(const std::string& path, const std::string& name, const std::function<void(std::string&)>& edit)
{
    std::vector<testing::ZipEntry> entries;
    for (const testing::RawEntry& raw : testing::rawEntries(path)) {
        entries.push_back({raw.name, testing::entryBytes(path, raw.name), raw.method == 0});
        if (raw.name == name)
            edit(entries.back().bytes);
    }
    testing::writeZip(path, entries);
}

void replaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The .ppt builder lays every deck of one recipe out alike, so the DocumentAtom lies at one place.
const testing::PptRecipe pptRecipe = [] {
    testing::PptRecipe recipe;
    recipe.slideWidth = 5760;  // 10 x 5.625 in
    recipe.slideHeight = 3240;
    recipe.slideSizeType = 6;
    return recipe;
}();

std::uint32_t pptField(const std::string& path, std::size_t field, std::size_t bytes)
{
    static const testing::BuiltPpt layout = [] {
        ScratchFolder scratch;
        return testing::buildPptDeck(scratch.file("layout.ppt"), pptRecipe);
    }();
    const std::string file = testing::readFile(path);
    std::uint32_t value = 0;
    std::memcpy(&value, file.data() + layout.streamFileOffset + layout.documentAtom + field, bytes);
    return value;
}

// One file format: how to build a deck of it, where its slide size lies on disk (EMU) and its
// size name (OOXML's type, .ppt's code), and what a faithful re-orientation leaves.
struct Format {
    std::string name;
    std::string extension;
    std::function<void(const std::string&)> build;
    std::function<PageSize(const std::string&)> slideOnDisk;
    double rounding;  // EMU: what the format's fields hold
    std::function<std::string(const std::string&)> sizeNameOnDisk;
    std::function<void(const std::string&, const std::string&)> expectFaithful;
};

PageSize odfSlide(const std::string& path)
{
    const auto layout = testing::odfPageLayout(path, "slides");
    return {std::llround(layout.widthEmu()), std::llround(layout.heightEmu())};
}

std::vector<Format> formats()
{
    const auto none = [](const std::string&) { return std::string(); };
    testing::OdfDeckRecipe flat;
    flat.flat = true;
    return {
        {"OOXML", ".pptx",
         [](const std::string& path) {
             testing::DeckRecipe recipe;  // PowerPoint's own 16:9, 10 x 5.625 in
             recipe.slideHeight = 5143500;
             recipe.slideType = "screen16x9";
             recipe.diagram = recipe.chart = true;
             testing::buildDeck(path, recipe);
         },
         [](const std::string& path) {
             const auto sizes = testing::pageSizesOnDisk(path);
             return PageSize {std::llround(sizes.slideWidth), std::llround(sizes.slideHeight)};
         },
         0,
         [](const std::string& path) {
             pugi::xml_document presentation;
             const std::string bytes = testing::entryBytes(path, "ppt/presentation.xml");
             presentation.load_buffer(bytes.data(), bytes.size());
             return std::string(
                 presentation.select_node("//*[local-name()='sldSz']").node().attribute("type").value());
         },
         testing::expectFaithfulRotation},
        {"ODF package", ".odp", [](const std::string& path) { testing::buildOdfDeck(path); }, odfSlide, 40, none,
         testing::expectFaithfulOdfRotation},
        {"ODF flat file", ".fodp", [flat](const std::string& path) { testing::buildOdfDeck(path, flat); }, odfSlide,
         40, none, testing::expectFaithfulOdfRotation},
        {"PowerPoint 97-2003", ".ppt", [](const std::string& path) { testing::buildPptDeck(path, pptRecipe); },
         [](const std::string& path) {
             return PageSize {std::llround(pptField(path, 0, 4) * 1587.5), std::llround(pptField(path, 4, 4) * 1587.5)};
         },
         800, [](const std::string& path) { return std::to_string(pptField(path, 34, 2)); },
         testing::expectFaithfulPptRotation},
    };
}

TEST(SlideSizes, NamesAndLengthsGiveTheirPage)
{
    const std::pair<const char*, PageSize> cases[] = {
        {"4:3", {9144000, 6858000}},       {"16:9", {12192000, 6858000}},   {"16:10", {10972800, 6858000}},
        {"A4", {10692000, 7560000}},       {"Letter", {10058400, 7772400}}, {"25.4x19.05cm", {9144000, 6858000}},
        {"960x540pt", {12192000, 6858000}}, {"210x297mm", {7560000, 10692000}}, {" 10X7.5in ", {9144000, 6858000}},
        {"56x1in", {51206400, 914400}},
    };
    for (const auto& [text, size] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseSlideSize(text), size);
    }
}

TEST(SlideSizes, WhatIsNoPageIsRefusedWithItsReason)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "use 4:3, 16:9"},          {"5:4", "use 4:3, 16:9"},         {"10x7.5", "use 4:3, 16:9"},
        {"10x7.5ft", "use 4:3, 16:9"},  {"x7.5in", "use 4:3, 16:9"},      {"10x7.5xin", "use 4:3, 16:9"},
        {"0x7.5in", "zero or negative"}, {"-10x7.5in", "zero or negative"}, {"57x10in", "over 56 in"},
        {"10x0.5in", "under 1 in"},     {"1e9x1cm", "over 56 in"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        try {
            parseSlideSize(text);
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failure::InvalidArgument);
            EXPECT_NE(failure.description().find(reason), std::string::npos) << failure.description();
        }
    }
}

// Every size in both orientations: the page on disk, its name only where it is exactly a named
// size, the content fitted and centred, and the same request again finds nothing to do.
TEST(SlideSizes, EveryFormatTakesEverySizeEitherWay)
{
    struct Size {
        const char* text;
        const char* ooxmlType;
        const char* pptCode;
    };
    const Size sizes[] = {
        {"4:3", "screen4x3", "0"}, {"16:9", "screen16x9", "6"}, {"16:10", "screen16x10", "6"}, {"a4", "A4", "2"},
        {"letter", "letter", "1"}, {"960x540pt", "screen16x9", "6"}, {"25x15cm", "custom", "6"},
    };
    ScratchFolder scratch;
    for (const Format& format : formats()) {
        const std::string original = scratch.file("original" + format.extension);
        format.build(original);
        for (const Size& size : sizes) {
            for (const int orientation : {portrait, landscape}) {
                SCOPED_TRACE(format.name + " " + size.text + (orientation == portrait ? " portrait" : " landscape"));
                const std::string deck = copyOf(scratch, original, "deck" + format.extension);
                const PageSize wanted = oriented(parseSlideSize(size.text), orientation);
                turn(deck, wanted, orientation);

                const PageSize onDisk = format.slideOnDisk(deck);
                EXPECT_NEAR(onDisk.width, wanted.width, format.rounding);
                EXPECT_NEAR(onDisk.height, wanted.height, format.rounding);
                if (format.extension == ".pptx") {
                    EXPECT_EQ(format.sizeNameOnDisk(deck), size.ooxmlType);
                } else if (format.extension == ".ppt") {
                    EXPECT_EQ(format.sizeNameOnDisk(deck), size.pptCode);
                }
                format.expectFaithful(original, deck);
                EXPECT_FALSE(writesWhenAskedAgain(deck, wanted, orientation));
            }
        }
    }
}

std::vector<Format> formatsWithARecord()
{
    std::vector<Format> all = formats();
    all.pop_back();
    return all;
}

// Back to its own page after one trip or ten, a deck is the deck it was: every offset, extent,
// text size, line width and inset within rounding, its page exactly.
TEST(WayBack, ADeckTurnedBackToItsPageIsRestored)
{
    struct Trip {
        const char* size;
        int orientation;
    };
    const std::pair<const char*, std::vector<Trip>> journeys[] = {
        {"there and back", {{"4:3", portrait}}},
        // The run made again and again with the other option, with one widescreen run among them.
        {"ten trips",
         {{"4:3", portrait}, {"4:3", landscape}, {"4:3", portrait}, {"16:9", landscape}, {"4:3", portrait},
          {"4:3", landscape}, {"4:3", portrait}, {"4:3", landscape}, {"4:3", portrait}, {"4:3", landscape}}},
    };
    ScratchFolder scratch;
    for (const Format& format : formatsWithARecord()) {
        const std::string original = scratch.file("original" + format.extension);
        format.build(original);
        const PageSize page = format.slideOnDisk(original);
        for (const auto& [name, trips] : journeys) {
            SCOPED_TRACE(format.name + ", " + name);
            const std::string deck = copyOf(scratch, original, "deck" + format.extension);
            for (const Trip& trip : trips)
                turn(deck, oriented(parseSlideSize(trip.size), trip.orientation), trip.orientation);
            turn(deck, page, landscape);
            EXPECT_EQ(format.slideOnDisk(deck), page);
            testing::expectRestored(original, deck);
        }
    }
}

TEST(WayBack, SixteenByNineThroughPortraitIsSixteenByNineDirectly)
{
    const PageSize widescreen = parseSlideSize("16:9");
    ScratchFolder scratch;
    for (const Format& format : formatsWithARecord()) {
        SCOPED_TRACE(format.name);
        const std::string original = scratch.file("original" + format.extension);
        format.build(original);
        const std::string direct = copyOf(scratch, original, "direct" + format.extension);
        const std::string throughPortrait = copyOf(scratch, original, "through" + format.extension);
        turn(direct, widescreen, landscape);
        turn(throughPortrait, oriented(parseSlideSize("4:3"), portrait), portrait);
        turn(throughPortrait, widescreen, landscape);
        testing::expectRestored(direct, throughPortrait);
    }
}

// A record that does not describe the deck as it is (another program changed the page since, or
// it holds no sensible page) is dropped: the deck maps from its page as it is, and the new record
// starts there.
TEST(WayBack, ARecordThatNoLongerFitsIsDropped)
{
    using Edit = std::function<void(const std::string&)>;
    const auto inPart = [](const std::string& part, std::string from, std::string to) -> Edit {
        return [=](const std::string& path) {
            if (part.empty()) {
                std::string bytes = testing::readFile(path);
                replaceOnce(bytes, from, to);
                testing::writeFile(path, bytes);
            } else {
                editEntry(path, part, [&](std::string& bytes) { replaceOnce(bytes, from, to); });
            }
        };
    };
    // After the first turn the slides are 7.5 x 10 in, the record's page before 10 x 5.625 in
    // (OOXML) or 28 x 21 cm (ODF).
    const std::vector<std::tuple<std::string, std::string, Edit>> edits = {
        {".pptx", "page changed", inPart("ppt/presentation.xml", "cx=\"6858000\" cy=\"9144000\"", "cx=\"7315200\" cy=\"9144000\"")},
        {".pptx", "page before absurd", inPart("ppt/presentation.xml", "slideWidthBefore=\"9144000\"", "slideWidthBefore=\"-1\"")},
        {".pptx", "page before no number", inPart("ppt/presentation.xml", "slideHeightBefore=\"5143500\"", "slideHeightBefore=\"5e6\"")},
        {".odp", "page changed", inPart("styles.xml", "fo:page-width=\"19.05cm\"", "fo:page-width=\"20.32cm\"")},
        {".odp", "page before too large", inPart("settings.xml", ">10080000<", ">99999999999999<")},
        {".fodp", "page changed", inPart("", "fo:page-width=\"19.05cm\"", "fo:page-width=\"20.32cm\"")},
    };
    ScratchFolder scratch;
    for (const Format& format : formatsWithARecord()) {
        const std::string original = scratch.file("original" + format.extension);
        format.build(original);
        for (const auto& [extension, what, edit] : edits) {
            if (extension != format.extension)
                continue;
            SCOPED_TRACE(format.name + ", " + what);
            const std::string deck = copyOf(scratch, original, "deck" + format.extension);
            turn(deck, oriented(parseSlideSize("4:3"), portrait), portrait);
            edit(deck);
            const std::string edited = copyOf(scratch, deck, "edited" + format.extension);
            turn(deck, parseSlideSize("4:3"), landscape);
            format.expectFaithful(edited, deck);
            // The new record starts at the page the deck had: turning back gives that page's content.
            turn(deck, format.slideOnDisk(edited), portrait);
            testing::expectRestored(edited, deck);
        }
    }
}

// A .ppt cannot take a record in place: each change maps from the page it has.
TEST(WayBack, APptMapsFromItsCurrentPage)
{
    ScratchFolder scratch;
    const std::string deck = scratch.file("deck.ppt");
    testing::buildPptDeck(deck, pptRecipe);
    const PageSize page = formats().back().slideOnDisk(deck);
    turn(deck, oriented(parseSlideSize("4:3"), portrait), portrait);
    const std::string turned = copyOf(scratch, deck, "turned.ppt");
    turn(deck, page, landscape);
    testing::expectFaithfulPptRotation(turned, deck);
}

}  // namespace
}  // namespace veltrano::engine
