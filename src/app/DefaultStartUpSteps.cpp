/*
 * Builds the start-up steps as callables. They capture the window and the services' settings,
 * registry and prompts by reference, so those must outlive the returned steps; samplesFolder is
 * copied into the lambda. completedStartUpSteps builds the whole default set and keeps every given
 * step that is not empty, so a caller can replace one step alone.
 */
#include "app/DefaultStartUpSteps.h"

#include "app/Skin.h"
#include "filelist/SampleFiles.h"
#include "rotation/IsInstalled.h"


namespace veltrano::app {

StartUpSteps defaultStartUpSteps(const Services& services, QWidget& window, const QString& samplesFolder)
{
    StartUpSteps steps;
    steps.applySkin = [&window] { ApplySkin(window, skinFilePath()); };
    platform::SettingsStore& settings = services.settings;
    // The folder is captured by value because the caller's QString may be gone before the step
    // runs.
    steps.prepareSampleList = [&settings, samplesFolder] { filelist::PrepareSampleList(settings, samplesFolder); };
    platform::AutomationRegistry& automation = services.automation;
    platform::Prompts& prompts = services.prompts;
    steps.checkPowerPointInstalled = [&automation, &prompts] {
        rotation::CheckPowerPointInstalled(automation, prompts);
    };
    // The clock draw is stored as it is, with no wrapper.
    steps.drawOneToHundred = drawFromClock;
    return steps;
}

StartUpSteps completedStartUpSteps(StartUpSteps given, const Services& services, QWidget& window,
                                   const QString& samplesFolder)
{
    // The defaults are built even when every step was given. Building them only creates callables
    // and runs none of them.
    const StartUpSteps defaults = defaultStartUpSteps(services, window, samplesFolder);
    if (!given.applySkin)
        given.applySkin = defaults.applySkin;
    if (!given.prepareSampleList)
        given.prepareSampleList = defaults.prepareSampleList;
    if (!given.checkPowerPointInstalled)
        given.checkPowerPointInstalled = defaults.checkPowerPointInstalled;
    if (!given.drawOneToHundred)
        given.drawOneToHundred = defaults.drawOneToHundred;
    return given;
}

}  // namespace veltrano::app
