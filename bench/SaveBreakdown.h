#pragma once

#include <string>

// Where the time of one OOXML save goes, stage by stage, the way the engine does it: the
// package's directory read, the relationships followed, the page parts inflated, parsed, mapped to
// a portrait 4:3 page and written back, the changed ones deflated, and the package written and
// synced. The page parts are found by their usual names rather than through relationships. The
// stages run one after the other here, to show what each costs; in a save the reading ahead and
// the deflating overlap the mapping on a second thread.
struct SaveStages {
    double open = 0;           // directory and presentation part
    double relationships = 0;  // those of the presentation, its masters and slides
    double inflate = 0;        // reading the page parts
    double parse = 0;
    double map = 0;
    double serialise = 0;      // including the comparison with the original bytes
    double deflate = 0;        // the changed parts, with their CRC, on one thread
    // The rest of the save: untouched entries, directory, temporary file, fsync, rename, fsync of
    // the folder. A flush costs what the disk makes it cost at that moment, so the sync is not
    // taken out of it but measured beside it: fsync of a fresh copy of the saved file and of its
    // folder.
    double writeAndSync = 0;
    double syncOfACopy = 0;
};

// Seconds per stage for the deck at `path`, which is saved in place.
SaveStages measureSaveStages(const std::string& path);
