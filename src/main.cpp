#include "app/Form1.h"
#include "platform/AutomationRegistry.h"
#include "platform/DesktopShell.h"
#include "platform/EngineAutomationServer.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtPrompts.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);

    veltrano::platform::QtPrompts prompts;
    veltrano::platform::DesktopShell shell;
    veltrano::platform::IniSettingsStore settings;
    veltrano::platform::AutomationRegistry automation;
    automation.registerServer(veltrano::platform::PowerPointIdentifier,
                              std::make_shared<veltrano::platform::EngineAutomationServer>());
    veltrano::app::Form1 form({prompts, shell, settings, automation});
    prompts.setParentWidget(&form);

    if (!form.Form_Load())
        return 0;
    form.show();
    return application.exec();
}
