#pragma once

#include "platform/directories/DirectoryReader.h"

#include <set>
#include <string>

namespace veltrano::platform {

// Which folders one walk enters. A folder is entered once, however many names lead to it, and a
// starting folder or any folder above it is never entered from below: a link back up would
// otherwise walk the same tree again and again (a link to "/" the whole file system).
class WalkedFolders {
public:
    // Notes folder as walked and every folder above it up to "/" as never to enter. False when
    // folder was walked already; a folder that cannot be read is walked (and fails there).
    bool enterStart(const std::string& folder);

    // False for a starting folder, a folder above one, or a folder walked already.
    bool enter(FolderIdentity folder);

private:
    std::set<FolderIdentity> above_;
    std::set<FolderIdentity> walked_;
};

}  // namespace veltrano::platform
