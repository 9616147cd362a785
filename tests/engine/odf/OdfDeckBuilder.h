#pragma once

#include <map>
#include <optional>
#include <string>

namespace veltrano::engine::testing {

// A small OpenDocument presentation written from scratch. Sizes are in `unit`, and every
// length in the files is written in it. Shapes carry draw:name so tests can find them: on the
// slide "Box" (a rectangle with text), "Line", "Turned" (rotated through draw:transform),
// "Group" with "Member A" and "Member B"; "Master Title" on the master page; "Thumb" and
// "Notes Box" on the slide's notes page, "Master Notes" on the master's; "Handout Thumb" on the
// handout master. Slides after the second repeat the second one ("Second") with a notes page.
// Styles: "T1" (24pt, slide text), "T2" (12pt, notes text only), "gr1" (line
// 0.1 unit wide, padding 0.25 unit), "Default-outline2" (88%, a relative size).
// With `chart`, slide 1 also holds "Chart", a frame with an embedded line chart ("Object 1":
// title 18pt, legend 14pt, axes 12pt, a line 0.08 unit wide, its plot area, title and legend
// placed in lengths; inline in a flat file) and its replacement picture.
struct OdfDeckRecipe {
    std::string unit = "cm";
    double slideWidth = 28, slideHeight = 21;
    double notesWidth = 21, notesHeight = 29.7;
    double handoutWidth = 29.7, handoutHeight = 21;
    int slides = 2;
    bool flat = false;                // one .fodp file instead of a package
    bool notesShareSlideLayout = false;  // one page layout for the slides and the notes pages
    bool unusualPrefixes = false;     // the namespaces bound to other prefixes than office suites use
    bool encrypted = false;           // the manifest says content.xml is encrypted
    bool signature = false;           // META-INF/documentsignatures.xml
    bool chart = false;
    std::string mimetype = "application/vnd.oasis.opendocument.presentation";
    std::string boxText = "Box text";  // XML: character references stay references
    // Flat files: what comes between the XML declaration and the root element, and more attributes
    // on the root element before office:mimetype.
    std::string prolog;
    std::string rootAttributes;
    // Parts replaced by other bytes, or left out when nothing.
    std::map<std::string, std::optional<std::string>> partOverrides;
};

void buildOdfDeck(const std::string& path, const OdfDeckRecipe& recipe = {});

// A deck measured in inches: letter-sized slides (11 in by 8.5 in), notes 8.5 in by 11 in.
OdfDeckRecipe inchDeck();

}  // namespace veltrano::engine::testing
