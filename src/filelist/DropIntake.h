#pragma once

#include <QStringList>

class QMimeData;

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::filelist {

class FileList;

// The local files and folders a drag carries, in the order the source gave them. A drag carries a
// file list only when this is not empty.
QStringList droppedPaths(const QMimeData& data);

// The drop effect the list shows while data is dragged over it: the offered effect for a file
// list, 0 (no drop) for anything else.
int ListView1_OLEDragOver(const QMimeData& data, int effect);

// Lists each dropped file as dropped and every file in the tree of each dropped folder. A path
// that is gone or cannot be read is passed over and the rest of the drop still listed; there is
// no message and no pointer change.
void ListView1_OLEDragDrop(const QMimeData& data, FileList& list, platform::Prompts& prompts);

// The same for paths that did not come by a drag, as the program's arguments do.
void ListDroppedPaths(const QStringList& paths, FileList& list, platform::Prompts& prompts);

}  // namespace veltrano::filelist
