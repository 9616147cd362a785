#pragma once

#include <QStringList>

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::filelist {

class FileList;

// The files and folders the program was started with (a file manager's "Open with"), listed as a
// drop of the same paths would list them. A relative path is taken from the current folder.
void ListStartArguments(const QStringList& arguments, FileList& list, platform::Prompts& prompts);

}  // namespace veltrano::filelist
