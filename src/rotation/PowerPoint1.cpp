/*
 * Decides whether the presentation program is already running, asks the user whether a run may go
 * ahead when it is, and opens one file in the program. The running check feeds the warning.
 * Opening creates an instance first, then asks for the running one; the created instance is made
 * visible and the file is opened through the running one.
 */
#include "rotation/PowerPoint1.h"

#include "platform/AutomationRegistry.h"
#include "platform/Prompts.h"
#include "procedures/ApplicationTitle.h"

namespace veltrano::rotation {

using platform::AutomationApplication;
using platform::PowerPointIdentifier;

bool IsPowerPointRunning(platform::AutomationRegistry& automation)
{
    try {
        const std::shared_ptr<AutomationApplication> running = automation.getObject(PowerPointIdentifier);
        const QString expected = automation.registeredName(PowerPointIdentifier);
        // An empty registered name counts as not running, so it never matches.
        return !expected.isEmpty() && running->Name() == expected;
    } catch (...) {
        return false;
    }
}

bool WarnIfPowerPointOpen(platform::AutomationRegistry& automation, platform::Prompts& prompts)
{
    if (!IsPowerPointRunning(automation))
        return false;
    const int answer = prompts.messageBox(PowerPointMayBeOpenText, platform::StyleYesNo, procedures::applicationTitle());
    // Any answer but Yes makes the caller stop.
    return answer != platform::AnswerYes;
}

std::shared_ptr<AutomationApplication> OpenPresentation(platform::AutomationRegistry& automation, const QString& path)
{
    std::shared_ptr<AutomationApplication> created = automation.createObject(PowerPointIdentifier);
    std::shared_ptr<AutomationApplication> running = automation.getObject(PowerPointIdentifier);
    created->Visible(true);
    running->Presentations()->Open(path);
    return running;
}

}  // namespace veltrano::rotation
