#pragma once

#include "procedures/NumberedProcedure.h"

#include <QString>

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::filelist {

inline const QString TooManyFilesText = QStringLiteral(
    "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");

// For "Add PowerPoint File(s)": failure 20476 shows the too-many-files note instead of the error
// report and ends the procedure; every other failure gets the report.
procedures::FailureHook endOnTooManyFiles(platform::Prompts& prompts);

}  // namespace veltrano::filelist
