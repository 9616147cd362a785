#include "platform/FileSystem.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"
#include "platform/Wildcard.h"
#include "platform/directories/DirectoryReader.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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

// True when name, decoded from raw, names the same entry: every plain ASCII name does, any other
// only when it was valid UTF-8.
bool decodesExactly(const QByteArray& raw, const QString& name)
{
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    return std::all_of(raw.begin(), raw.end(), isAscii) || QFile::encodeName(name) == raw;
}

// The entry's name as text; none when it is not valid UTF-8, as no path built from its decoded
// text would name the entry.
std::optional<QString> nameOf(const FolderEntry& entry)
{
    const QByteArray raw = QByteArray::fromRawData(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
    QString name = QFile::decodeName(raw);
    if (!decodesExactly(raw, name))
        return std::nullopt;
    return name;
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

FolderReading readingOf(const QString& folder)
{
    return readFolder(nativePath(folder).toStdString());
}

// What canOpenFile answers: a regular file (links followed), which opens whenever its folder may
// be searched.
bool opensAsFile(const FolderEntry& entry, bool searchable)
{
    return searchable && entry.kind == EntryKind::File;
}

}  // namespace

QStringList findFiles(const QString& folder, const QString& pattern, KeptReadings* kept)
{
    std::optional<FolderReading> keptReading = kept ? kept->take(folder) : std::nullopt;
    const FolderReading reading = keptReading ? std::move(*keptReading) : readingOf(folder);
    if (reading.error) {
        // A folder that is not there simply holds no matches.
        const int number = failureNumberFor(reading.error);
        if (number == failure::PathNotFound)
            return {};
        throw Failure(number, "");
    }
    const bool searchable = faccessat(AT_FDCWD, nativePath(folder).constData(), X_OK, AT_EACCESS) == 0;
    const Wildcard wildcard(pattern);
    QStringList names;
    for (const FolderEntry& entry : reading.entries) {
        if (!opensAsFile(entry, searchable))
            continue;
        const std::optional<QString> name = nameOf(entry);
        if (name && wildcard.matches(*name))
            names.append(*name);
    }
    sortNames(names);
    return names;
}

QList<Subfolder> subfolders(const QString& folder, KeptReadings* keep)
{
    FolderReading reading = readingOf(folder);
    if (reading.error)
        throw Failure(failureNumberFor(reading.error), "");
    QList<Subfolder> found;
    for (const FolderEntry& entry : reading.entries) {
        if (entry.kind != EntryKind::Folder)
            continue;
        if (const std::optional<QString> name = nameOf(entry))
            found.append({*name, entry.identity});
    }
    std::sort(found.begin(), found.end(), [](const Subfolder& a, const Subfolder& b) { return listedBefore(a.name, b.name); });
    if (keep)
        keep->keep(folder, std::move(reading));
    return found;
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
