/*
 * Turns dropped or passed paths into list entries. A file is appended as given. A folder is walked
 * with GetSubDirectories2016 while keeping each folder's reading, and every folder found is then
 * searched for all files, with the same filters the folder intake uses. Drags are offered a drop
 * only when they carry local file paths.
 */
#include "filelist/DropIntake.h"

#include "common/Failure.h"
#include "filelist/AddFolder.h"
#include "filelist/FileList.h"
#include "filelist/FoundFile.h"
#include "platform/FileSystem.h"

#include <QMimeData>
#include <QUrl>

namespace veltrano::filelist {

namespace {

// The drop effect that refuses a drag.
constexpr int NoDrop = 0;
inline const QString EveryFile = QStringLiteral("*.*");

void addFilesOfFolder(const QString& folder, FileList& list, platform::KeptReadings& readings)
{
    // A search that finds nothing gives upperBound() 0, so the loop does not run.
    const FileNameArray names = GetFiles(folder, EveryFile, &readings);
    for (int i = 1; i <= names.upperBound(); ++i) {
        const QString name = names.at(i);
        if (isPassedOver(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        // Found files are checked and normalised; directly dropped files in ListDroppedPaths are
        // appended as they are.
        if (isListedWhenFound(path))
            list.AppendPath(platform::NormalizePath(path));
    }
}

// Each dropped folder is walked by itself, so no folder is searched twice for one drop.
void addFilesOfTree(const QString& dropped, FileList& list, platform::Prompts& prompts)
{
    FolderList folders{dropped + QLatin1Char('/')};
    platform::KeptReadings readings;
    GetSubDirectories2016(folders, true, prompts, WalkFileSystem::real(&readings));
    // The walk's entries end with a separator, which is removed before the name is joined.
    for (QString folder : folders) {
        folder.chop(1);
        // A Failure in one folder is caught here, so the remaining folders of the tree are still
        // searched.
        try {
            addFilesOfFolder(folder, list, readings);
        } catch (const Failure&) {
            // a folder that cannot be searched adds nothing; the others still do
        }
    }
}

}  // namespace

QStringList droppedPaths(const QMimeData& data)
{
    QStringList paths;
    // Data without URLs gives an empty list, which ListView1_OLEDragOver turns into a refused
    // drop.
    if (!data.hasUrls())
        return paths;
    for (const QUrl& url : data.urls()) {
        // URLs that are not local files are left out.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

int ListView1_OLEDragOver(const QMimeData& data, int effect)
{
    return droppedPaths(data).isEmpty() ? NoDrop : effect;
}

void ListView1_OLEDragDrop(const QMimeData& data, FileList& list, platform::Prompts& prompts)
{
    ListDroppedPaths(droppedPaths(data), list, prompts);
}

void ListDroppedPaths(const QStringList& paths, FileList& list, platform::Prompts& prompts)
{
    for (const QString& path : paths) {
        // An empty result means the path no longer exists.
        const std::optional<bool> folder = platform::IsFolder(path);
        if (!folder)
            continue;  // gone since it was picked up
        if (*folder)
            addFilesOfTree(path, list, prompts);
        else
            list.AppendPath(path);
    }
}

}  // namespace veltrano::filelist
