#pragma once

#include <QString>

namespace veltrano::platform {
class AutomationRegistry;
class Prompts;
}  // namespace veltrano::platform

namespace veltrano::rotation {

inline const QString NotInstalledText = QStringLiteral(
    "PowerPoint is not installed on this computer. You need to have it installed to use this software "
    "without error.");

// Returns when the presentation program can be created; otherwise says so and ends the program.
void CheckPowerPointInstalled(platform::AutomationRegistry& automation, platform::Prompts& prompts);

}  // namespace veltrano::rotation
