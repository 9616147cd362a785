#include "platform/directories/WalkedFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrano::platform {

namespace {

// Opened only as paths, so a folder the user may not read still has its place. Climbs by "..", so the folders above are those of the folder itself, not of the links in its
// path. "/" is its own parent.
std::set<FolderIdentity> foldersAbove(int folder, FolderIdentity own)
{
    std::set<FolderIdentity> above;
    FolderIdentity child = own;
    int current = folder;
    for (;;) {
        const int parent = openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (current != folder)
            close(current);
        struct stat info {};
        if (parent < 0 || fstat(parent, &info) != 0) {
            if (parent >= 0)
                close(parent);
            return above;
        }
        const FolderIdentity identity{info.st_dev, info.st_ino};
        if (identity == child) {
            close(parent);
            return above;
        }
        above.insert(identity);
        child = identity;
        current = parent;
    }
}

}  // namespace

bool WalkedFolders::enterStart(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        if (fd >= 0)
            close(fd);
        return true;
    }
    const FolderIdentity own{info.st_dev, info.st_ino};
    above_.merge(foldersAbove(fd, own));
    close(fd);
    return walked_.insert(own).second;
}

bool WalkedFolders::enter(FolderIdentity folder)
{
    return !above_.contains(folder) && walked_.insert(folder).second;
}

}  // namespace veltrano::platform
