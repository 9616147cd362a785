#include "app/Form1.h"
#include "platform/DesktopShell.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtPrompts.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);

    veltrano::platform::QtPrompts prompts;
    veltrano::platform::DesktopShell shell;
    veltrano::platform::IniSettingsStore settings;
    veltrano::app::Form1 form({prompts, shell, settings});
    prompts.setParentWidget(&form);

    if (!form.Form_Load())
        return 0;
    form.show();
    return application.exec();
}
