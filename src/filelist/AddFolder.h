#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/FileSystem.h"

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::filelist {

// Where the walk says it failed in its own error report. The date is part of the text.
inline const QString LocationFolderWalk = QStringLiteral("in Morvanthe2021/08/31.AddFolder.GetSubDirectories2016 ");

// Folder paths, each ending with a separator; position 1 is the first entry.
using FolderList = QStringList;

// What the walk reads of the file system; tests stand in for parts of it.
struct WalkFileSystem {
    std::function<std::optional<int>(const QString&)> attributes;
    std::function<QList<platform::Subfolder>(const QString&)> subfolders;

    // The platform's own; with keep, each folder's reading is kept for GetFiles.
    static WalkFileSystem real(platform::KeptReadings* keep = nullptr);
};

// Appends to folders every folder below its entries, level by level (breadth first), and drops an
// entry whose listing is refused or gone. A folder is appended once however many links lead to
// it, and never one of the entries or a folder above them, so a link back up cannot loop. Failures are reported under the walk's own location and
// the walk goes on.
void GetSubDirectories2016(FolderList& folders, bool recurse, platform::Prompts& prompts,
                           const WalkFileSystem& fileSystem = WalkFileSystem::real());

// The file names GetFiles found, by position from 1 to upperBound(). Finding none gives the single
// position 0 holding the empty text, so a loop over 1 to upperBound() visits nothing.
class FileNameArray {
public:
    FileNameArray() = default;
    explicit FileNameArray(QStringList names) : names_(std::move(names)) {}

    int upperBound() const { return static_cast<int>(names_.size()); }
    // Failure 9 outside the array's positions.
    QString at(int position) const;

private:
    QStringList names_;
};

// Names of the files directly in folder that match the pattern and open as files; a reading the
// walk kept is used instead of reading the folder again.
FileNameArray GetFiles(QString folder, const QString& pattern, platform::KeptReadings* kept = nullptr);

// True when path opens as an existing regular file; never fails.
bool IsExistingFile(const QString& path);

// True when name holds a character the walk does not follow: a control character, one from 127
// to 159, "?", or a broken surrogate (a name that was not valid UTF-8).
bool HasBadCharacters(const QString& name);

}  // namespace veltrano::filelist
