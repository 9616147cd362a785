#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace veltrano::engine::testing {

// A small OOXML deck written from scratch, with the features the tests need switched on.
// Shapes are named (cNvPr name) so tests can find them: "Title" (a placeholder without its own
// geometry), "Box" (a rectangle with text, a line and insets), "Group", "Table", "Picture",
// "Diagram" (SmartArt whose drawing holds the shapes "Alpha", "Beta" and "Gamma" side by side
// across the frame), "Chart" (a line chart with a title, axes, a legend and markers), "Notes
// Box" on notes pages and "Handout Box" on the handout master. Every slide's diagram and chart
// share one set of parts.
struct DeckRecipe {
    std::int64_t slideWidth = 9144000;
    std::int64_t slideHeight = 6858000;
    std::string slideType = "screen4x3";  // empty: no type attribute
    std::int64_t notesWidth = 6858000;
    std::int64_t notesHeight = 9144000;
    std::optional<int> firstSlideNumber;
    int slides = 2;
    bool strict = false;
    bool notes = true;      // notes master, handout master and a notes page per slide
    bool group = true;
    bool table = true;
    bool picture = true;    // a picture that does not compress, stored as it is
    bool diagram = false;   // data, layout, style, colours and drawing parts
    bool chart = false;     // chart part, its style and colours and an embedded workbook
    bool framesInGroup = false;  // the diagram and chart sit in "Group" instead of on the slide
    std::size_t pictureSize = 200000;
    bool picturePerSlide = false;  // every slide its own picture instead of one shared
    bool modifyVerifier = false;
    bool signature = false;
    std::string mainContentType = "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
    std::string thumbnailPart = "docProps/thumbnail.jpeg";  // named by the package's relationships
    std::string thumbnail;  // its bytes; empty: noise behind a PNG signature, which no reader decodes
    std::string slideXmlOverride;  // replaces slide 1's XML when set
    std::string masterTextStyles;  // replaces the slide master's p:txStyles when set
    std::string defaultTextStyle;  // replaces the presentation's p:defaultTextStyle when set
    std::map<std::string, std::string> replacedEntries;  // bytes that replace built entries, by name
};

void buildDeck(const std::string& path, const DeckRecipe& recipe = {});

// 16:9 widescreen, the size most decks have today.
DeckRecipe widescreen();
// 4:3 portrait (7.5 x 10 in), the slides as a portrait run leaves them.
DeckRecipe portraitOnScreen();

// A minimal OLE compound file whose directory holds one stream of the given name
// ("EncryptedPackage" for an encrypted OOXML deck). Real .ppt decks come from PptDeckBuilder.
std::string compoundFileWithStream(const std::string& streamName);

}  // namespace veltrano::engine::testing
