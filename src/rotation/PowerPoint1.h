#pragma once

#include "platform/Automation.h"

#include <QString>

#include <memory>

namespace veltrano::platform {
class AutomationRegistry;
class Prompts;
}  // namespace veltrano::platform

namespace veltrano::rotation {

inline const QString PowerPointMayBeOpenText = QStringLiteral(
    "PowerPoint may be open. It is recommended that you close PowerPoint first.\r"
    "Use Ctrl+Alt+Del > Task Manager > POWERPNT.EXE if necessary.\r\n\r\n"
    "Would you like to proceed anyway?");

// True when an instance of the presentation program runs and reports the name its registered
// server gives. Never starts one, never fails.
bool IsPowerPointRunning(platform::AutomationRegistry& automation);

// True when the run must not start: the program runs and the user did not answer Yes.
bool WarnIfPowerPointOpen(platform::AutomationRegistry& automation, platform::Prompts& prompts);

// Starts or reaches the program, makes it visible and opens path in it, which becomes its active
// presentation. Returns the running application; every failure goes to the caller, with every
// reference taken so far released and nothing quit.
std::shared_ptr<platform::AutomationApplication> OpenPresentation(platform::AutomationRegistry& automation,
                                                                  const QString& path);

}  // namespace veltrano::rotation
