#include "platform/directories/WalkedFolders.h"

#include <sys/stat.h>

namespace veltrano::platform {

namespace {

// Climbs by "..", which the system resolves from the folder itself, so the folders above are its
// own, not those of the links in its path; "/" is its own parent. Only search rights are needed,
// so a folder the user may not read still has its place.
std::set<FolderIdentity> foldersAbove(const std::string& folder, FolderIdentity own)
{
    std::set<FolderIdentity> above;
    FolderIdentity child = own;
    for (std::string path = folder + "/.."; ; path += "/..") {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0)
            return above;
        const FolderIdentity identity{info.st_dev, info.st_ino};
        if (identity == child)
            return above;
        above.insert(identity);
        child = identity;
    }
}

}  // namespace

bool WalkedFolders::enterStart(const std::string& folder)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return true;
    const FolderIdentity own{info.st_dev, info.st_ino};
    above_.merge(foldersAbove(folder, own));
    return walked_.insert(own).second;
}

bool WalkedFolders::enter(FolderIdentity folder)
{
    return !above_.contains(folder) && walked_.insert(folder).second;
}

}  // namespace veltrano::platform
