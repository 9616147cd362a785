#pragma once

#include <string>

// Where the time of one OOXML save goes, stage by stage, the way the engine does it: the
// package's directory read, the relationships followed, the page parts inflated, parsed, mapped to a portrait 4:3 page and
// written back, the changed ones deflated, and the package written and synced.
struct SaveStages {
    double open = 0;       // directory and presentation part
    double relationships = 0;  // those of the presentation, its masters and slides
    double inflate = 0;    // reading the page parts
    double parse = 0;
    double map = 0;
    double serialise = 0;  // including the comparison with the original bytes
    double deflate = 0;    // the changed parts, with their CRC
    double write = 0;      // the rest of the save: untouched entries, directory, temporary file, rename
    double sync = 0;       // fsync of the file and its folder, measured on a copy of the saved file
};

// Seconds per stage for the deck at `path`, which is saved in place.
SaveStages measureSaveStages(const std::string& path);
