#include "platform/directories/DirectoryReader.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace veltrano::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool isDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

EntryKind kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISREG(mode))
        return EntryKind::File;
    return EntryKind::Other;
}

// The directory's note of the kind answers for plain files without a look at them. A folder is
// looked at for its identity: readdir's inode of a mount point, or on an overlay, need not be the
// one stat gives a link to the same folder.
FolderEntry entryOf(int folder, const dirent& item)
{
    FolderEntry entry{item.d_name, EntryKind::Other, item.d_type == DT_LNK, {}};
    if (item.d_type == DT_REG) {
        entry.kind = EntryKind::File;
        return entry;
    }
    if (item.d_type != DT_DIR && item.d_type != DT_LNK && item.d_type != DT_UNKNOWN)
        return entry;
    struct stat info {};
    if (item.d_type == DT_UNKNOWN) {
        if (fstatat(folder, item.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return entry;
        entry.isLink = S_ISLNK(info.st_mode);
    }
    if (fstatat(folder, item.d_name, &info, 0) != 0) {
        if (entry.isLink)
            entry.kind = EntryKind::DanglingLink;
        return entry;
    }
    entry.kind = kindOf(info.st_mode);
    if (entry.kind == EntryKind::Folder)
        entry.identity = {info.st_dev, info.st_ino};
    return entry;
}

}  // namespace

FolderReading readFolder(const std::string& folder)
{
    FolderReading reading;
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) {
        reading.error = errno;
        return reading;
    }
    const int fd = dirfd(dir.get());
    errno = 0;
    while (const dirent* item = readdir(dir.get())) {
        if (!isDotOrDotDot(item->d_name))
            reading.entries.push_back(entryOf(fd, *item));
        errno = 0;
    }
    reading.error = errno;
    return reading;
}

}  // namespace veltrano::platform
