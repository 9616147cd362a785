// The picture of its first slide a deck carries for file managers, after a save that changes the
// page: drawn again in the new proportions and its own format, or kept byte for byte where it
// cannot be.
#include "BatchRun.h"
#include "DeckBuilder.h"
#include "PictureFixture.h"
#include "Scratch.h"
#include "ThumbnailChecks.h"
#include "ZipFixture.h"
#include "odf/OdfDeckBuilder.h"

#include "engine/Application.h"

#include <gtest/gtest.h>

#include <functional>

namespace veltrano::engine {
namespace {

using testing::DeckRecipe;
using testing::OdfDeckRecipe;
using testing::RawEntry;
using testing::ScratchFolder;
using testing::framedPicture;
using testing::jpegOf;
using testing::pngOf;

constexpr int portrait = PageSetup::msoOrientationVertical;
constexpr int landscape = PageSetup::msoOrientationHorizontal;

RawEntry rawEntry(const std::string& deck, const std::string& name)
{
    for (RawEntry& entry : testing::rawEntries(deck)) {
        if (entry.name == name)
            return entry;
    }
    ADD_FAILURE() << "no entry " << name;
    return {};
}

double slideWidthOf(const std::string& deck)
{
    Application application;
    return application.Presentations().Open(deck)->PageSetup()->SlideWidth();
}

DeckRecipe withThumbnail(DeckRecipe recipe, std::string part, std::string bytes)
{
    recipe.thumbnailPart = std::move(part);
    recipe.thumbnail = std::move(bytes);
    return recipe;
}

std::function<void(const std::string&)> ooxml(const DeckRecipe& recipe)
{
    return [recipe](const std::string& path) { testing::buildDeck(path, recipe); };
}

std::function<void(const std::string&)> odf(const std::string& thumbnail)
{
    return [thumbnail](const std::string& path) {
        OdfDeckRecipe recipe;
        recipe.partOverrides["Thumbnails/thumbnail.png"] = thumbnail;
        testing::buildOdfDeck(path, recipe);
    };
}

// The bytes of the first quantisation table a JPEG defines.
std::string firstQuantisationTable(const std::string& jpeg)
{
    const auto at = jpeg.find("\xff\xdb");
    if (at == std::string::npos || at + 4 + 65 > jpeg.size())
        return {};
    return jpeg.substr(at + 4, 65);
}

struct Case {
    const char* what;
    std::function<void(const std::string&)> build;
    const char* file;
    std::string thumbnail;
    int orientation = portrait;
    double tolerance = 0;
};

TEST(Thumbnail, IsDrawnAgainForTheNewPageInItsOwnFormat)
{
    const std::string wideJpeg = jpegOf(framedPicture(256, 144), 80);
    const std::string tallJpeg = jpegOf(framedPicture(192, 256), 92);
    const std::string clearPng = pngOf(framedPicture(256, 192, 4));
    const std::string greyPng = pngOf(framedPicture(256, 192, 1));
    const std::string odfPng = pngOf(framedPicture(256, 192));
    DeckRecipe strict = testing::widescreen();
    strict.strict = true;
    const Case cases[] = {
        {"widescreen JPEG", ooxml(withThumbnail(testing::widescreen(), "docProps/thumbnail.jpeg", wideJpeg)), "a.pptx",
         wideJpeg, portrait, 4},
        {"portrait JPEG to landscape",
         ooxml(withThumbnail(testing::portraitOnScreen(), "docProps/thumbnail.jpeg", tallJpeg)), "b.pptx", tallJpeg,
         landscape, 4},
        {"strict package", ooxml(withThumbnail(strict, "docProps/thumbnail.jpeg", wideJpeg)), "s.pptx", wideJpeg,
         portrait, 4},
        {"PNG with transparency", ooxml(withThumbnail({}, "docProps/thumbnail.png", clearPng)), "c.pptx", clearPng,
         portrait, 2},
        {"grey PNG", ooxml(withThumbnail({}, "docProps/thumbnail.png", greyPng)), "d.pptx", greyPng, portrait, 2},
        {"OpenDocument", odf(odfPng), "e.odp", odfPng, portrait, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::string deck = scratch.file(c.file);
        c.build(deck);
        const auto part = testing::thumbnailPartOf(deck);
        ASSERT_TRUE(part);
        const RawEntry before = rawEntry(deck, *part);
        testing::rotateLikeTheBatchRun(deck, c.orientation);

        const std::string after = testing::entryBytes(deck, *part);
        const bool toPortrait = c.orientation == portrait;
        testing::expectThumbnailRefitted(c.thumbnail, after, toPortrait ? 7.5 : 10, toPortrait ? 10 : 7.5, c.tolerance);
        EXPECT_EQ(rawEntry(deck, *part).method, before.method) << "a stored picture is stored again";
        if (c.thumbnail.starts_with("\xff\xd8")) {
            EXPECT_EQ(firstQuantisationTable(after), firstQuantisationTable(c.thumbnail)) << "another quality";
        }
    }
}

TEST(Thumbnail, KeepsTheQualityOfTheOldJpeg)
{
    for (const int quality : {30, 50, 75, 95}) {
        SCOPED_TRACE(quality);
        ScratchFolder scratch;
        const std::string deck = scratch.file("deck.pptx");
        const std::string jpeg = jpegOf(framedPicture(256, 192), quality);
        testing::buildDeck(deck, withThumbnail({}, "docProps/thumbnail.jpeg", jpeg));
        testing::rotateLikeTheBatchRun(deck, portrait);
        const std::string after = testing::entryBytes(deck, "docProps/thumbnail.jpeg");
        EXPECT_NE(after, jpeg);
        EXPECT_EQ(firstQuantisationTable(after), firstQuantisationTable(jpeg));
    }
}

TEST(Thumbnail, KeepsItsBytesWhereItCannotOrNeedNotBeDrawnAgain)
{
    const std::string jpeg = jpegOf(framedPicture(256, 192), 85);
    const std::string truncated = jpeg.substr(0, jpeg.size() / 2);
    // A placeable metafile's header, the way PowerPoint 2007 wrote some thumbnails.
    const std::string metafile = std::string("\xd7\xcd\xc6\x9a\0\0", 6) + std::string(200, '\x01');
    DeckRecipe large;  // 20 in by 15 in: on-screen 4:3 keeps the proportions
    large.slideWidth = 18288000;
    large.slideHeight = 13716000;
    large.slideType.clear();
    large.thumbnail = jpeg;
    const Case cases[] = {
        {"noise behind a PNG signature", ooxml(DeckRecipe {}), "a.pptx", {}},
        {"a JPEG cut short", ooxml(withThumbnail({}, "docProps/thumbnail.jpeg", truncated)), "b.pptx", {}},
        {"a PNG wider than 4096 pixels", ooxml(withThumbnail({}, "docProps/thumbnail.png", pngOf(framedPicture(4097, 8)))),
         "c.pptx", {}},
        {"a JPEG taller than 4096 pixels",
         ooxml(withThumbnail({}, "docProps/thumbnail.jpeg", jpegOf(framedPicture(8, 4200), 50))), "d.pptx", {}},
        {"a metafile", ooxml(withThumbnail({}, "docProps/thumbnail.wmf", metafile)), "e.pptx", {}},
        {"a page of the same proportions", ooxml(large), "f.pptx", {}, landscape},
        {"an OpenDocument thumbnail cut short", odf(pngOf(framedPicture(256, 192)).substr(0, 300)), "g.odp", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::string deck = scratch.file(c.file);
        c.build(deck);
        const auto part = testing::thumbnailPartOf(deck);
        ASSERT_TRUE(part);
        const RawEntry before = rawEntry(deck, *part);
        const double widthBefore = slideWidthOf(deck);
        testing::rotateLikeTheBatchRun(deck, c.orientation);
        EXPECT_NE(slideWidthOf(deck), widthBefore) << "not saved";
        EXPECT_EQ(rawEntry(deck, *part), before);
        EXPECT_EQ(scratch.names().size(), 1u) << "a temporary file was left";
    }
}

}  // namespace
}  // namespace veltrano::engine
