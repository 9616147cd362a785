/*
 * Builds a hook that turns the too-many-files failure into a message box and reports it handled;
 * any other failure returns false.
 */
#include "app/TooManyFiles.h"

#include "app/ApplicationTitle.h"
#include "platform/Prompts.h"

namespace veltrano::app {

FailureHook endOnTooManyFiles(platform::Prompts& prompts)
{
    // Prompts is captured by reference, so it must outlive the hook.
    return [&prompts](const Failure& failure) {
        if (failure.number() != TooManyFilesFailure)
            return false;
        prompts.messageBox(TooManyFilesText, platform::StyleOkOnly, applicationTitle());
        return true;
    };
}

}  // namespace veltrano::app
