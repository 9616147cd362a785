#include "platform/FileSystem.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"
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

// Which entries of a folder a listing keeps.
enum class Kept { Folders, OpenableFiles };

// The directory's own note of the entry's kind answers without a look at the entry, except for a
// link, which is read through, and on file systems that keep no such note.
bool isFolderEntry(int folder, const dirent& item)
{
    if (item.d_type != DT_LNK && item.d_type != DT_UNKNOWN)
        return item.d_type == DT_DIR;
    struct stat info {};
    return fstatat(folder, item.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

// What canOpenFile answers for the entry, asked by its name inside the folder already open. A
// plain file opens whenever its folder may be searched, so only links and unknown kinds are
// looked at.
bool opensAsFile(int folder, bool searchable, const dirent& item)
{
    if (item.d_type != DT_LNK && item.d_type != DT_UNKNOWN)
        return searchable && item.d_type == DT_REG;
    struct stat info {};
    return fstatat(folder, item.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

// True when name, decoded from raw, names the same entry: every plain ASCII name does, any other
// only when it was valid UTF-8.
bool decodesExactly(const QByteArray& raw, const QString& name)
{
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    return std::all_of(raw.begin(), raw.end(), isAscii) || QFile::encodeName(name) == raw;
}

// The names of the entries of folder (never "." and "..") that are kept and match. A name that is
// not valid UTF-8 is left out: no path built from its decoded text would name the entry.
QStringList namesIn(Directory dir, Kept kept, const Wildcard& wildcard)
{
    QStringList names;
    const int fd = dirfd(dir.get());
    const bool searchable = kept == Kept::OpenableFiles && faccessat(fd, ".", X_OK, AT_EACCESS) == 0;
    while (const dirent* item = readdir(dir.get())) {
        const QByteArray raw = QByteArray::fromRawData(item->d_name, qstrlen(item->d_name));
        if (raw == "." || raw == "..")
            continue;
        if (kept == Kept::Folders && !isFolderEntry(fd, *item))
            continue;
        const QString name = QFile::decodeName(raw);
        if (!decodesExactly(raw, name) || !wildcard.matches(name))
            continue;
        if (kept == Kept::OpenableFiles && !opensAsFile(fd, searchable, *item))
            continue;
        names.append(name);
    }
    return names;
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

// One of three errno mappings: folders here, so a missing one is 76 (path not found), which the walk
// tells apart from a refusal (70) to drop the folder.
int failureNumberFor(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return failure::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return failure::PathNotFound;
    default:
        return failure::PathFileAccessError;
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
    if (!path.contains(QLatin1String("//")))
        return path;
    QString result;
    result.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        result.append(path[i]);
        if (path[i] == QLatin1Char('/') && i + 1 < path.size() && path[i + 1] == QLatin1Char('/'))
            ++i;
    }
    return result;
}

namespace {

QStringList searchFolder(const QString& folder, const QString& pattern, Kept kept)
{
    Directory dir = openFolder(folder);
    if (!dir) {
        // A folder that is not there simply holds no matches.
        const int number = failureNumberFor(errno);
        if (number == failure::PathNotFound)
            return {};
        throw Failure(number, "");
    }
    QStringList names = namesIn(std::move(dir), kept, Wildcard(pattern));
    sortNames(names);
    return names;
}

}  // namespace

QStringList findFiles(const QString& folder, const QString& pattern)
{
    return searchFolder(folder, pattern, Kept::OpenableFiles);
}

QStringList subfolderNames(const QString& folder)
{
    Directory dir = openFolder(folder);
    if (!dir)
        throw Failure(failureNumberFor(errno), "");
    QStringList names = namesIn(std::move(dir), Kept::Folders, Wildcard(QStringLiteral("*.*")));
    sortNames(names);
    return names;
}

bool canOpenFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // What opening with no access rights (O_PATH) would find, in one look: a FIFO or device cannot
    // block it and no read right is needed.
    struct stat info {};
    return stat(nativePath(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace veltrano::platform
