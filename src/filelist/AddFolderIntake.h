#pragma once

#include "app/MousePointer.h"

namespace veltrano::platform {
class Prompts;
class SettingsStore;
}  // namespace veltrano::platform

namespace veltrano::filelist {

class FileList;

// "Add All File(s) In Folder": asks for an extension and a folder, then lists every file of that
// extension in the folder's tree, with the hourglass showing while it walks.
void AddAllFilesInFolder(FileList& list, platform::Prompts& prompts, platform::SettingsStore& settings,
                         const app::SetMousePointer& setMousePointer);

}  // namespace veltrano::filelist
