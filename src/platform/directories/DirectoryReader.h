#pragma once

#include <compare>
#include <string>
#include <vector>

#include <sys/types.h>

namespace veltrano::platform {

// Tells two names of one folder apart from two folders.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FolderIdentity&) const = default;
};

enum class EntryKind { Folder, File, DanglingLink, Other };

// One entry of a folder; a link counts as what it leads to.
struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::Other;
    bool isLink = false;
    FolderIdentity identity;  // of the folder a Folder entry leads to
};

struct FolderReading {
    int error = 0;  // the errno that ended the reading; 0 when the folder was read whole
    std::vector<FolderEntry> entries;  // in the directory's order, never "." and ".."
};

// Reads folder once: its subfolders and its files together.
FolderReading readFolder(const std::string& folder);

}  // namespace veltrano::platform
