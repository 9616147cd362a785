#pragma once

#include <string>
#include <vector>

namespace veltrano::rotate::testing {

// One deck of the mixed set and what a portrait run makes of it ("re-oriented", "already as
// asked", "refused", "failed"); `name` is relative to the set's folder.
struct MixedDeck {
    std::string name;
    std::string result;
};

// Builds, in `folder`, decks that end every way a run can end: OOXML, ODF and flat ODF decks to
// turn, one already portrait, one signed, one encrypted, one truncated, one in a subfolder, and
// a text file a folder walk leaves alone. Returns the decks in the order a walk takes them.
std::vector<MixedDeck> buildMixedSet(const std::string& folder);

// What lies on disk of every file below `folder`, by relative path: for a zip package the name,
// method and compressed bytes of each entry in order (not the entries' times, which record the
// moment of the save), for any other file its bytes.
std::vector<std::pair<std::string, std::string>> contentsBelow(const std::string& folder);

}  // namespace veltrano::rotate::testing
