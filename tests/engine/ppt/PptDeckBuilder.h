#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrano::engine::testing {

// What can be wrong with a built deck.
enum class PptFlaw {
    None,
    EncryptedToken,    // the Current User record says the deck is encrypted
    EncryptedEdit,     // the last edit names an encryption session
    NoCurrentUser,     // no Current User stream, as in PowerPoint 95 and older
    OldCurrentUser,    // a Current User stream in the format of PowerPoint 95
    PersistOutside,    // a persist directory entry points past the end of the stream
    RecordPastParent,  // a slide's drawing runs past the end of the slide
    EditLoop,          // the last edit names itself as the one before
    FarAnchor,         // the slide's "Box" reaches x = 30000 master units: a bigger page overflows it
};

// A small PowerPoint 97-2003 deck written from scratch: a compound file with "Current User",
// "PowerPoint Document" and, when asked, "Pictures". Sizes are in master units (576 to the
// inch). Every page has a drawing: the main master "Master Title"; each slide "Title" (a large
// anchor) and "Box" (a small anchor), slide 1 also "Group" (small anchor) with "Member A" and
// "Member B" (child anchors); with notes, slide 1's notes page "Notes Box", the notes master
// "Notes Master Box" and the handout "Handout Box". Every shape's property table holds, in this
// order, lineWidth, dxTextLeft, dyTextTop, dxTextRight, dyTextBottom and fillColor. Text: slide 1's
// "Box" and "Notes Box" hold text with character and paragraph runs, "Box" a ruler; the main
// master has body, notes and centred body text styles; the document has the slide title's text
// (in its slide list) and the default styles. `BuiltPpt::textSizes` lists their sizes.
struct PptRecipe {
    std::int32_t slideWidth = 5760, slideHeight = 4320;
    std::int32_t notesWidth = 4320, notesHeight = 5760;
    std::uint16_t slideSizeType = 0;  // 0 on-screen, 6 custom
    std::uint16_t firstSlideNumber = 1;
    int slides = 1;
    bool group = true;
    bool notes = true;
    bool fastSaved = false;         // a second edit rewrites slide 1 and the document; the first copies stay
    bool smallStream = false;       // the document stream stays under 4096 bytes, in the mini stream
    std::size_t picturesSize = 0;   // a "Pictures" stream of this many bytes
    PptFlaw flaw = PptFlaw::None;
};

enum class PptAnchorKind { Small, Large, Child };

// A shape as the builder placed it: offsets in the document stream.
struct PptShape {
    std::string name;
    std::string page;          // "slide 1", "master", "notes 1", "notes master", "handout"
    PptAnchorKind anchorKind = PptAnchorKind::Large;
    std::size_t anchor = 0;      // top, left, right, bottom (child anchors: left, top, right, bottom)
    std::size_t properties = 0;  // the first property of its table
    bool live = true;            // false: a copy an edit replaced
};

// A text size the builder wrote (a font size in points, or a length in master units).
struct PptTextSize {
    std::string what;
    std::size_t at = 0;  // offset in the document stream of the 2-byte field
    bool fontSize = true;
    bool followsNotes = false;
    bool live = true;
};

struct BuiltPpt {
    std::uint64_t streamFileOffset = 0;  // the document stream lies in one piece in the file from here
    std::size_t streamSize = 0;
    std::size_t documentAtom = 0;        // the live DocumentAtom's body
    std::vector<PptShape> shapes;
    std::vector<PptTextSize> textSizes;
};

BuiltPpt buildPptDeck(const std::string& path, const PptRecipe& recipe = {});

// 16:9 as PowerPoint 97-2003 stores it: a custom 13.33 in by 7.5 in page.
PptRecipe widescreenPpt(int slides = 1);

}  // namespace veltrano::engine::testing
