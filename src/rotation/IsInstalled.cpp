#include "rotation/IsInstalled.h"

#include "platform/AutomationRegistry.h"
#include "platform/Prompts.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ProgramEnd.h"

namespace veltrano::rotation {

void CheckPowerPointInstalled(platform::AutomationRegistry& automation, platform::Prompts& prompts)
{
    std::shared_ptr<platform::AutomationApplication> created;
    try {
        created = automation.createObject(platform::PowerPointIdentifier);
    } catch (...) {
        // A check that expects failure: whatever went wrong, the program is not available.
    }
    if (!created) {
        prompts.messageBox(NotInstalledText, platform::StyleOkOnly, procedures::applicationTitle());
        procedures::endProgram();
    }
    // The created reference is released here; the program is not told to quit.
}

}  // namespace veltrano::rotation
