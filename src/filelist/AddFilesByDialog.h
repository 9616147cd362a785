#pragma once

#include <QString>

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::filelist {

// Where "Add PowerPoint File(s)" says it failed in its error report. The date is part of the text.
inline const QString LocationAddFiles = QStringLiteral("in Pivarel2021/08/31.Form1.PushButton3_Click ");

class FileList;

// "Add PowerPoint File(s)": the files picked in the open-file dialog, appended in the dialog's
// order. A selection too large for the dialog shows the too-many-files note and adds nothing.
void AddFilesByDialog(FileList& list, platform::Prompts& prompts);

}  // namespace veltrano::filelist
