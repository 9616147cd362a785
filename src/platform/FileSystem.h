#pragma once

#include "platform/directories/DirectoryReader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace veltrano::platform {

// Windows-style attribute bits, derived from POSIX metadata.
enum FileAttribute : int {
    AttributeReadOnly = 1,
    AttributeHidden = 2,
    AttributeSystem = 4,
    AttributeDirectory = 16,
    AttributeArchive = 32,
    AttributeReparsePoint = 1024
};

// Readings a walk keeps for the search that follows it, so that one intake reads each folder once.
class KeptReadings {
public:
    void keep(const QString& folder, FolderReading reading) { readings_.insert(folder, std::move(reading)); }
    std::optional<FolderReading> take(const QString& folder)
    {
        const auto found = readings_.find(folder);
        if (found == readings_.end())
            return std::nullopt;
        std::optional<FolderReading> reading = std::move(*found);
        readings_.erase(found);
        return reading;
    }

private:
    QHash<QString, FolderReading> readings_;
};

// The attribute value of path; no value when it cannot be read. A symbolic link has 1024 plus
// the bits of its target (only 1024, and 2 for a dot-name, when the target is missing).
std::optional<int> fileAttributes(const QString& path);

// True when the last-modification time of path can be read; never fails.
bool FileExists(const QString& path);

// True when the directory bit is set; no value when the attributes cannot be read.
std::optional<bool> IsFolder(const QString& path);

// Collapses each non-overlapping pair of separators, left to right, everywhere in the path.
QString NormalizePath(const QString& path);

// Names of the entries of folder matching a * and ? pattern, case-insensitively, hidden files
// included, that canOpenFile accepts (regular files, links followed; each is asked by its name
// inside the open folder), sorted case-insensitively (upper-cased, the order Windows lists them
// in). A missing folder holds no matches; an unreadable one throws Failure 70 (permission denied)
// or 75. Names that are not valid UTF-8 are left out.
// A reading kept for folder is used (and let go) instead of reading it again.
QStringList findFiles(const QString& folder, const QString& pattern, KeptReadings* kept = nullptr);

struct Subfolder {
    QString name;
    std::optional<FolderIdentity> identity;  // none where a stand-in does not say
};

// The subfolders of folder (links to folders included), sorted by name like findFiles. Throws
// Failure 70 when the folder cannot be read, 76 when it is missing or no folder, 75 otherwise.
// With keep, the reading is kept for findFiles.
QList<Subfolder> subfolders(const QString& folder, KeptReadings* keep = nullptr);

// True only when path names a regular file (links followed), as opening it with no access rights
// would find; it reads nothing and never blocks.
bool canOpenFile(const QString& path);

}  // namespace veltrano::platform
