#pragma once

#include "common/Failure.h"

#include <optional>
#include <string>
#include <vector>

namespace veltrano::rotate {

// One thing a run reports on: a file to work on, or a path that could not be taken (a folder
// that cannot be read, a folder named without -r) with the failure that says why.
struct Entry {
    std::string path;
    std::optional<Failure> problem;
};

struct CollectionRules {
    bool recursive = false;
    bool followLinks = false;
};

// The files the paths name, in a stable order: the paths as given, each folder's files and
// subfolders sorted by name. A file is taken once however many names reach it; with
// `followLinks` a folder is walked once however many links lead to it, and a link back to a
// starting folder or a folder above it is not followed, so a loop ends.
std::vector<Entry> collectEntries(const std::vector<std::string>& paths, const CollectionRules& rules);

}  // namespace veltrano::rotate
