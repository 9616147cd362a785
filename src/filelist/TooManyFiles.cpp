/*
 * Builds a failure hook that takes only the too-many-files failure, showing the note and returning
 * true; any other failure returns false and is left to the caller.
 */
#include "filelist/TooManyFiles.h"

#include "common/FailureNumbers.h"
#include "platform/Prompts.h"
#include "procedures/ApplicationTitle.h"

namespace veltrano::filelist {

procedures::FailureHook endOnTooManyFiles(platform::Prompts& prompts)
{
    return [&prompts](const Failure& failure) {
        if (failure.number() != failure::TooManyFiles)
            return false;
        prompts.messageBox(TooManyFilesText, platform::StyleOkOnly, procedures::applicationTitle());
        return true;
    };
}

}  // namespace veltrano::filelist
