#pragma once

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::filelist {

class FileList;

// "Add PowerPoint File(s)": the files picked in the open-file dialog, appended in the dialog's
// order. A selection too large for the dialog shows the too-many-files note and adds nothing.
void AddFilesByDialog(FileList& list, platform::Prompts& prompts);

}  // namespace veltrano::filelist
