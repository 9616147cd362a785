#include "platform/FileSystem.h"

#include "common/Failure.h"
#include "platform/Wildcard.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace veltrano::platform {

namespace {

constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// A link read through "link/" would report its target; the attributes belong to the entry itself.
QByteArray withoutTrailingSeparators(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

bool isDotName(const QByteArray& path)
{
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    return name.startsWith('.') && name != "." && name != "..";
}

bool inGroup(gid_t group)
{
    if (group == getegid())
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int filled = getgroups(count, groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(filled, 0), group) != groups.end();
}

// Judged from the permission bits of the class the user falls in, so a read-only file stays
// read-only also for root, like the attribute it stands for.
bool writableByUser(const struct stat& info)
{
    if (info.st_uid == geteuid())
        return info.st_mode & S_IWUSR;
    if (inGroup(info.st_gid))
        return info.st_mode & S_IWGRP;
    return info.st_mode & S_IWOTH;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Directory = std::unique_ptr<DIR, DirCloser>;

struct Entry {
    QString name;
    bool isFolder;
};

// Every entry of folder but "." and "..", its kind read through links. A name that is not
// valid UTF-8 is left out: no path built from its decoded text would name the entry.
std::vector<Entry> listFolder(Directory dir)
{
    std::vector<Entry> entries;
    const int fd = dirfd(dir.get());
    while (const dirent* item = readdir(dir.get())) {
        const QByteArray raw(item->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) != raw)
            continue;
        struct stat info {};
        const bool isFolder = fstatat(fd, item->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        entries.push_back({name, isFolder});
    }
    return entries;
}

// Compared as Windows orders names, each UTF-16 unit upper-cased; ties broken case-sensitively
// so the order never depends on the directory.
bool listedBefore(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t upperA = a[i].toUpper().unicode();
        const char16_t upperB = b[i].toUpper().unicode();
        if (upperA != upperB)
            return upperA < upperB;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

void sortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), listedBefore);
}

Directory openFolder(const QString& folder)
{
    return Directory(opendir(nativePath(folder).constData()));
}

int failureNumberFor(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return PathNotFound;
    default:
        return PathFileAccessError;
    }
}

}  // namespace

std::optional<int> fileAttributes(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray entry = withoutTrailingSeparators(nativePath(path));

    struct stat own {};
    if (lstat(entry.constData(), &own) != 0)
        return std::nullopt;

    int attributes = isDotName(entry) ? AttributeHidden : 0;
    struct stat target = own;
    if (S_ISLNK(own.st_mode)) {
        attributes |= AttributeReparsePoint;
        if (stat(entry.constData(), &target) != 0)
            return attributes;  // a dangling link is neither file nor folder
    }
    if (S_ISDIR(target.st_mode))
        attributes |= AttributeDirectory;
    else if (S_ISREG(target.st_mode))
        attributes |= AttributeArchive;
    if (!writableByUser(target))
        attributes |= AttributeReadOnly;
    return attributes;
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    return stat(nativePath(path).constData(), &info) == 0;
}

std::optional<bool> IsFolder(const QString& path)
{
    const std::optional<int> attributes = fileAttributes(path);
    if (!attributes)
        return std::nullopt;
    return (*attributes & AttributeDirectory) != 0;
}

QString NormalizePath(const QString& path)
{
    QString result;
    result.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        result.append(path[i]);
        if (path[i] == QLatin1Char('/') && i + 1 < path.size() && path[i + 1] == QLatin1Char('/'))
            ++i;
    }
    return result;
}

QStringList findFiles(const QString& folder, const QString& pattern)
{
    Directory dir = openFolder(folder);
    if (!dir) {
        // A folder that is not there simply holds no matches.
        const int number = failureNumberFor(errno);
        if (number == PathNotFound)
            return {};
        throw Failure(number, "");
    }
    const Wildcard wildcard(pattern);
    QStringList names;
    for (const Entry& entry : listFolder(std::move(dir))) {
        if (!entry.isFolder && wildcard.matches(entry.name))
            names.append(entry.name);
    }
    sortNames(names);
    return names;
}

QStringList subfolderNames(const QString& folder)
{
    Directory dir = openFolder(folder);
    if (!dir)
        throw Failure(failureNumberFor(errno), "");
    QStringList names;
    for (const Entry& entry : listFolder(std::move(dir))) {
        if (entry.isFolder)
            names.append(entry.name);
    }
    sortNames(names);
    return names;
}

bool canOpenFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // O_PATH opens no data: a FIFO or device cannot block it and no read right is needed.
    const int fd = open(nativePath(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular;
}

}  // namespace veltrano::platform
