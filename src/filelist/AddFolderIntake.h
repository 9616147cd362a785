#pragma once

#include <QString>

#include "procedures/MousePointer.h"

namespace veltrano::platform {
class Prompts;
class SettingsStore;
}  // namespace veltrano::platform

namespace veltrano::filelist {

// Where "Add All File(s) In Folder" says it failed in its error report. The date is part of the text.
inline const QString LocationAddFolder = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton6_Click ");

class FileList;

// "Add All File(s) In Folder": asks for an extension and a folder, then lists every file of that
// extension in the folder's tree, with the hourglass showing while it walks.
void AddAllFilesInFolder(FileList& list, platform::Prompts& prompts, platform::SettingsStore& settings,
                         const procedures::SetMousePointer& setMousePointer);

}  // namespace veltrano::filelist
