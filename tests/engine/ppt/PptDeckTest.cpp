// PowerPoint 97-2003 decks through the engine's object model, on decks the tests build: the page
// set-up as the file holds it, the fields a save changes in place, every other byte kept, and
// what is refused.
#include "BatchRun.h"
#include "Scratch.h"
#include "ppt/PptDeckBuilder.h"

#include "engine/Application.h"
#include "engine/EngineFailure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>

namespace veltrano::engine {
namespace {

using testing::BuiltPpt;
using testing::PptAnchorKind;
using testing::PptFlaw;
using testing::PptRecipe;
using testing::PptShape;
using testing::ScratchFolder;
using testing::readFile;

constexpr int portrait = PageSetup::msoOrientationVertical;
constexpr int landscape = PageSetup::msoOrientationHorizontal;

// The document stream of a built deck as it lies on disk, read without the engine.
class OnDisk {
public:
    // Reads the whole file once. built_ is a reference, so the BuiltPpt must outlive this object.
    // Offsets passed to the readers are document-stream positions, which fileOffset turns into
    // file positions by adding the stream's start.
    OnDisk(const std::string& path, const BuiltPpt& built) : bytes_(readFile(path)), built_(built) {}

    std::int32_t i32(std::size_t at) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + fileOffset(at));
        // Little-endian. The top byte is widened to unsigned before the 24-bit shift, so a byte of
        // 0x80 or more does not shift into the sign bit of an int; the cast back gives the signed
        // value, so FF FF FF FF reads as -1.
        return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
    }
    std::int16_t i16(std::size_t at) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + fileOffset(at));
        // Signed result: bytes 00 80 read as -32768, so a caller that wants 0 to 65535 casts to
        // std::uint16_t, as firstSlideNumber and slideSizeType do.
        return static_cast<std::int16_t>(p[0] | (p[1] << 8));
    }

    // The document atom begins with slide width and height, then notes width and height, each 32
    // bits. The first slide number and size type are the 16-bit fields at 32 and 34. Bytes 16 to
    // 31 are never read here and are never allowed to change in expectMappedInPlace.
    std::int32_t slideWidth() const { return i32(built_.documentAtom); }
    std::int32_t slideHeight() const { return i32(built_.documentAtom + 4); }
    std::int32_t notesWidth() const { return i32(built_.documentAtom + 8); }
    std::int32_t notesHeight() const { return i32(built_.documentAtom + 12); }
    int firstSlideNumber() const { return static_cast<std::uint16_t>(i16(built_.documentAtom + 32)); }
    int slideSizeType() const { return static_cast<std::uint16_t>(i16(built_.documentAtom + 34)); }

    // As stored: top, left, right, bottom (a child anchor: left, top, right, bottom).
    std::array<double, 4> anchor(const PptShape& shape) const
    {
        // A small anchor is four 16-bit values 2 bytes apart; every other kind is four 32-bit
        // values 4 bytes apart. Both come back as doubles, so they compare directly with rounded
        // mapped values.
        std::array<double, 4> values {};
        for (std::size_t i = 0; i < 4; ++i)
            values[i]
                = shape.anchorKind == PptAnchorKind::Small ? i16(shape.anchor + 2 * i) : i32(shape.anchor + 4 * i);
        return values;
    }
    // Entries are 6 bytes apart and the 4-byte value sits after 2 leading bytes, so entry 3 is
    // read at properties + 20.
    std::int32_t property(const PptShape& shape, int index) const { return i32(shape.properties + 6 * index + 2); }

    const std::string& bytes() const { return bytes_; }
    std::uint64_t fileOffset(std::size_t at) const { return built_.streamFileOffset + at; }

private:
    std::string bytes_;
    const BuiltPpt& built_;
};

// Shapes on the notes page, the notes master and the handout use the notes size's mapping; all
// other pages use the slides' mapping.
bool followsNotes(const PptShape& shape)
{
    return shape.page == "notes 1" || shape.page == "notes master" || shape.page == "handout";
}

struct Mapping {
    double scale = 1, x = 0, y = 0;
};

// Fits the old page into the new one with one factor and centres it. For 4:3 turned to portrait,
// 5760 × 4320 goes to 4320 × 5760. The factor is min(0.75, 1.33) = 0.75, x is (4320 − 4320) / 2 =
// 0, and y is (5760 − 3240) / 2 = 1260.
Mapping mappingBetween(double w, double h, double newW, double newH)
{
    const double scale = std::min(newW / w, newH / h);
    return {scale, (newW - w * scale) / 2, (newH - h * scale) / 2};
}

// Checks what a save must leave on disk: the same length; every live top-level anchor mapped by
// its page's one factor and centred; group members, stale copies and other pages' shapes as they
// were; line widths, insets and the text's font sizes, indents and tabs scaled by that factor,
// the fill colour kept; and no other byte changed.
void expectMappedInPlace(const std::string& before, const std::string& after, const BuiltPpt& built)
{
    const OnDisk old(before, built);
    const OnDisk now(after, built);
    // The save works in place, so the length must match. This also lets the stray-byte loop index
    // both buffers with the same i.
    ASSERT_EQ(old.bytes().size(), now.bytes().size());
    const Mapping slides = mappingBetween(old.slideWidth(), old.slideHeight(), now.slideWidth(), now.slideHeight());
    const Mapping notes = mappingBetween(old.notesWidth(), old.notesHeight(), now.notesWidth(), now.notesHeight());

    // Holds file offsets that may differ between the two files; any other differing byte counts as
    // stray.
    std::set<std::uint64_t> changeable;
    const auto allow = [&](std::size_t at, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            changeable.insert(old.fileOffset(at + i));
    };
    // The four page sizes (16 bytes), then the first slide number with the size type (4 bytes at
    // 32).
    allow(built.documentAtom, 16);
    allow(built.documentAtom + 32, 4);
    for (const PptShape& shape : built.shapes) {
        SCOPED_TRACE(shape.page + ": " + shape.name);
        const Mapping& mapping = followsNotes(shape) ? notes : slides;
        const auto was = old.anchor(shape);
        const auto is = now.anchor(shape);
        // Child anchors of group members and anchors of stale copies keep their stored values;
        // only live top-level anchors move.
        const bool mapped = shape.live && shape.anchorKind != PptAnchorKind::Child;
        // The order follows the stored top, left, right, bottom, so y goes to the first and last
        // fields. In the 4:3 example, a top of 0 becomes round(0 × 0.75 + 1260) = 1260.
        const double offsets[] = {mapping.y, mapping.x, mapping.x, mapping.y};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(is[i], mapped ? std::round(was[i] * mapping.scale + offsets[i]) : was[i]) << "anchor field " << i;
        if (mapped && mapping.scale != 1) {
            // One factor: the shape keeps its proportions.
            EXPECT_NEAR((is[2] - is[1]) * (was[3] - was[0]), (is[3] - is[0]) * (was[2] - was[1]),
                        std::abs(was[2] - was[1]) + std::abs(was[3] - was[0]));
        }
        if (mapped)
            allow(shape.anchor, shape.anchorKind == PptAnchorKind::Small ? 8 : 16);
        if (!shape.properties)
            continue;
        // The first five values of every live shape, group members included, scale by the page's
        // factor without an offset. The sixth must be unchanged and is never allowed.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(now.property(shape, i), shape.live ? std::round(old.property(shape, i) * mapping.scale)
                                                         : old.property(shape, i));
        EXPECT_EQ(now.property(shape, 5), old.property(shape, 5));
        if (shape.live)
            allow(shape.properties, 5 * 6);
    }
    for (const testing::PptTextSize& size : built.textSizes) {
        SCOPED_TRACE(size.what);
        const double scale = size.followsNotes ? notes.scale : slides.scale;
        // Font sizes are read unsigned and the other sizes signed, so a negative indent stays
        // negative when scaled.
        const double was = size.fontSize ? static_cast<std::uint16_t>(old.i16(size.at)) : old.i16(size.at);
        const double is = size.fontSize ? static_cast<std::uint16_t>(now.i16(size.at)) : now.i16(size.at);
        EXPECT_EQ(is, size.live ? std::round(was * scale) : was);
        if (size.live)
            allow(size.at, 2);
    }
    std::size_t strayBytes = 0;
    // i is both a buffer position and a file offset, which is what allow stored.
    for (std::size_t i = 0; i < old.bytes().size(); ++i)
        strayBytes += old.bytes()[i] != now.bytes()[i] && !changeable.count(i);
    EXPECT_EQ(strayBytes, 0u) << "bytes outside the changed fields differ";
}

TEST(PptDeck, ReadsThePageSetUpAsTheFileHoldsIt)
{
    // slideSize is the engine's value, not the stored type: the letter recipe stores 1 and expects
    // 2. Width and height are in points; letter's 6336 × 4896 master units read as 792 × 612, a
    // factor of 8.
    struct Case {
        const char* name;
        PptRecipe recipe;
        int slideSize;
        double width, height;
        int notesOrientation;
        int firstSlideNumber;
    };
    PptRecipe tall;
    std::swap(tall.slideWidth, tall.slideHeight);
    tall.firstSlideNumber = 3;
    PptRecipe letter;
    letter.slideWidth = 6336;
    letter.slideHeight = 4896;
    letter.slideSizeType = 1;
    // Swapping the notes size makes the notes page landscape, which NotesOrientation must report.
    std::swap(letter.notesWidth, letter.notesHeight);
    const Case cases[] = {{"on-screen 4:3", PptRecipe {}, 1, 720, 540, portrait, 1},
                          {"16:9 custom", testing::widescreenPpt(), 7, 960, 540, portrait, 1},
                          {"portrait from 3", tall, 1, 540, 720, portrait, 3},
                          {"letter, notes landscape", letter, 2, 792, 612, landscape, 1}};
    ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string deck = scratch.file(std::string(c.name) + ".ppt");
        testing::buildPptDeck(deck, c.recipe);
        Application application;
        const auto pageSetup = application.Presentations().Open(deck)->PageSetup();
        EXPECT_EQ(pageSetup->SlideSize(), c.slideSize);
        EXPECT_DOUBLE_EQ(pageSetup->SlideWidth(), c.width);
        EXPECT_DOUBLE_EQ(pageSetup->SlideHeight(), c.height);
        EXPECT_EQ(pageSetup->NotesOrientation(), c.notesOrientation);
        EXPECT_EQ(pageSetup->FirstSlideNumber(), c.firstSlideNumber);
    }
}

TEST(PptDeck, RotationChangesOnlyThePageSetUpAndTheMappedFieldsInPlace)
{
    struct Case {
        const char* name;
        PptRecipe recipe;
        int orientation;
        // 5760 × 4320 master units are 720 × 540 points at 8 units per point.
        std::int32_t width, height;  // the slides afterwards, master units
    };
    PptRecipe tall;
    std::swap(tall.slideWidth, tall.slideHeight);
    tall.firstSlideNumber = 3;
    PptRecipe smallStream;
    smallStream.smallStream = true;
    PptRecipe fastSaved;
    fastSaved.fastSaved = true;
    PptRecipe notesLandscape;
    std::swap(notesLandscape.notesWidth, notesLandscape.notesHeight);
    PptRecipe pictures;
    pictures.picturesSize = 300000;
    // With 512-byte sectors, each allocation table sector lists 128 sectors, so 109 of them reach
    // 109 × 128 × 512 = 7,143,424 bytes, less than 8 << 20 = 8,388,608.
    PptRecipe manyPictures;  // more than 109 allocation table sectors: the list goes on in DIFAT sectors
    manyPictures.picturesSize = 8 << 20;
    // In the "landscape notes, slides to landscape" case, the default slides are already 5760 ×
    // 4320, so the slide factor is 1 and only the notes page turns.
    const Case cases[] = {{"4:3 to portrait", PptRecipe {}, portrait, 4320, 5760},
                          {"16:9 to portrait", testing::widescreenPpt(3), portrait, 4320, 5760},
                          {"portrait to landscape", tall, landscape, 5760, 4320},
                          {"landscape notes, slides to landscape", notesLandscape, landscape, 5760, 4320},
                          {"document stream in the mini stream", smallStream, portrait, 4320, 5760},
                          {"fast-saved: the live copies change", fastSaved, portrait, 4320, 5760},
                          {"notes turn too", notesLandscape, portrait, 4320, 5760},
                          {"with a Pictures stream", pictures, portrait, 4320, 5760},
                          {"with 8 MB of pictures", manyPictures, portrait, 4320, 5760}};
    ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = scratch.file(std::string(c.name) + ".orig.ppt");
        const std::string deck = scratch.file(std::string(c.name) + ".ppt");
        const BuiltPpt built = testing::buildPptDeck(original, c.recipe);
        // The untouched original stays for the byte comparison. One BuiltPpt serves both files
        // because the save keeps every record at its offset.
        std::filesystem::copy_file(original, deck);
        testing::rotateLikeTheBatchRun(deck, c.orientation);

        const OnDisk now(deck, built);
        EXPECT_EQ(now.slideWidth(), c.width);
        EXPECT_EQ(now.slideHeight(), c.height);
        EXPECT_LT(now.notesWidth(), now.notesHeight()) << "notes stay portrait whichever way the slides turn";
        // Every rotation sets the size type to 0 and the first slide number to 1, even for the
        // tall recipe that starts at 3.
        EXPECT_EQ(now.slideSizeType(), 0);
        EXPECT_EQ(now.firstSlideNumber(), 1);
        expectMappedInPlace(original, deck, built);

        Application application;
        const auto pageSetup = application.Presentations().Open(deck)->PageSetup();
        EXPECT_EQ(pageSetup->SlideOrientation(), c.orientation);
        // The stored type 0 is reported as SlideSize 1.
        EXPECT_EQ(pageSetup->SlideSize(), 1);
    }
}

// Every text record (characters, bytes, strings) of the document stream, in order, as it lies in
// the file: containers are walked into, atoms passed over.
std::vector<std::string> textRecords(const std::string& path, const BuiltPpt& built)
{
    const std::string bytes = readFile(path);
    // The stream is read as one run of streamSize bytes from streamFileOffset. Each record has an
    // 8-byte header: 2 bytes of version and instance, 2 of type, 4 of length.
    const std::string_view stream(bytes.data() + built.streamFileOffset, built.streamSize);
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(stream[at]) | static_cast<unsigned char>(stream[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::vector<std::string> found;
    for (std::size_t at = 0; at + 8 <= stream.size();) {
        const unsigned type = u16(at + 2);
        const std::size_t length = u32(at + 4);
        // A version nibble of 0xF marks a container: stepping over its header alone walks into its
        // children.
        if ((u16(at) & 0xF) == 0xF) {
            at += 8;
            continue;
        }
        // The whole record is kept, header included, so a changed length shows up as well as a
        // changed character.
        if (type == 0x0FA0 || type == 0x0FA8 || type == 0x0FBA)
            found.emplace_back(stream.substr(at, 8 + length));
        at += 8 + length;
    }
    return found;
}

// Text is never written: a save changes sizes around it, not a character of it.
TEST(PptDeck, TextRecordsKeepEveryByte)
{
    PptRecipe fastSaved;
    fastSaved.fastSaved = true;
    ScratchFolder scratch;
    for (const auto& [name, recipe] : {std::pair {"4:3", PptRecipe {}}, std::pair {"fast-saved", fastSaved}}) {
        SCOPED_TRACE(name);
        const std::string original = scratch.file(std::string(name) + ".orig.ppt");
        const std::string deck = scratch.file(std::string(name) + ".ppt");
        const BuiltPpt built = testing::buildPptDeck(original, recipe);
        std::filesystem::copy_file(original, deck);
        testing::rotateLikeTheBatchRun(deck, portrait);

        const auto before = textRecords(original, built);
        // At least two records, so that equal lists are not an empty comparison.
        EXPECT_GE(before.size(), 2u);
        EXPECT_EQ(textRecords(deck, built), before);
        // Guards against a rotation that wrote nothing, which would also keep every text byte.
        EXPECT_NE(readFile(deck), readFile(original)) << "the deck was not re-oriented";
    }
}

TEST(PptDeck, RefusesWhatItCannotChangeAndLeavesTheFileAsItWas)
{
    struct Case {
        const char* name;
        PptRecipe recipe;
        int failure;
    };
    const auto flawed = [](PptFlaw flaw) {
        PptRecipe recipe;
        recipe.flaw = flaw;
        return recipe;
    };
    // A 4:3 page of 1152 × 864 master units. Turned to portrait, its factor is 0.75 and its y
    // offset is (1152 − 648) / 2 = 252, which the case expects to push the far anchor past its
    // field's range.
    PptRecipe tiny = flawed(PptFlaw::FarAnchor);
    tiny.slideWidth = 1152;
    tiny.slideHeight = 864;
    tiny.slideSizeType = 6;
    const Case cases[] = {
        {"encrypted, said by the current user", flawed(PptFlaw::EncryptedToken), failure::PasswordProtected},
        {"encrypted, said by the last edit", flawed(PptFlaw::EncryptedEdit), failure::PasswordProtected},
        {"PowerPoint 95: no current user", flawed(PptFlaw::NoCurrentUser), failure::UnsupportedFormat},
        {"PowerPoint 95: an older current user", flawed(PptFlaw::OldCurrentUser), failure::UnsupportedFormat},
        {"persist directory points outside the stream", flawed(PptFlaw::PersistOutside), failure::Damaged},
        {"record runs past its parent", flawed(PptFlaw::RecordPastParent), failure::Damaged},
        {"edits in a loop", flawed(PptFlaw::EditLoop), failure::Damaged},
        {"an anchor that would overflow its field", tiny, failure::UnsupportedFormat},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string deck = scratch.file(std::string(c.name) + ".ppt");
        testing::buildPptDeck(deck, c.recipe);
        const std::string before = readFile(deck);
        // A refusal throws Failure, so reaching ADD_FAILURE means the deck was accepted.
        try {
            testing::rotateLikeTheBatchRun(deck, portrait);
            ADD_FAILURE() << "not refused";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), c.failure) << failure.description();
            EXPECT_NE(failure.description().find(deck), std::string::npos);
            // Every UnsupportedFormat refusal except the overflowing anchor must point the user to
            // .pptx.
            if (c.failure == failure::UnsupportedFormat && c.recipe.flaw != PptFlaw::FarAnchor) {
                EXPECT_NE(failure.description().find("Save it as .pptx first."), std::string::npos);
            }
        }
        // The whole file is compared, so even a partly written refusal fails.
        EXPECT_TRUE(readFile(deck) == before) << "a refused file was changed";
    }
    // One file per case: a refused save leaves nothing else in the scratch folder.
    EXPECT_EQ(scratch.names().size(), std::size(cases)) << "a temporary file was left";
}

}  // namespace
}  // namespace veltrano::engine
