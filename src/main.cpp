#include "app/Form1.h"
#include "app/ProgramEnd.h"
#include "engine/ProcessSetup.h"
#include "filelist/SampleFiles.h"
#include "filelist/StartArguments.h"
#include "filelist/UserSamples.h"
#include "platform/AutomationRegistry.h"
#include "platform/DesktopShell.h"
#include "platform/EngineAutomationServer.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtPrompts.h"

#include <QApplication>
#include <QStandardPaths>

using namespace veltrano;

int main(int argc, char* argv[])
{
    engine::prepareProcessForEngine();
    QApplication application(argc, argv);

    platform::QtPrompts prompts;
    platform::DesktopShell shell;
    platform::IniSettingsStore settings;
    platform::AutomationRegistry automation;
    automation.registerServer(platform::PowerPointIdentifier, std::make_shared<platform::EngineAutomationServer>());
    app::Form1 form({prompts, shell, settings, automation});
    prompts.setParentWidget(&form);
    // An installed copy's samples belong to the system; each user rotates a copy of their own.
    form.setSamplesFolder(filelist::SamplesFolderForUser(
        filelist::samplesBesideProgram(QCoreApplication::applicationDirPath()),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));

    if (!form.Form_Load())
        return 0;
    const QStringList arguments = application.arguments().mid(1);
    app::runEventProcedure(prompts, [&] { filelist::ListStartArguments(arguments, form.fileList(), prompts); });
    form.show();
    return application.exec();
}
