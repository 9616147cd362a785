/*
 * Starts the program: builds the platform services, registers the automation server, makes the
 * main form and picks the samples folder this user works with, then runs the form's load step. If
 * that step returns false, the program ends with 0 and no window is shown; otherwise the start
 * arguments are listed and the event loop runs.
 */
#include "app/Form1.h"
#include "engine/ProcessSetup.h"
#include "filelist/SampleFiles.h"
#include "filelist/StartArguments.h"
#include "filelist/UserSamples.h"
#include "platform/AutomationRegistry.h"
#include "platform/implementations/DesktopShell.h"
#include "platform/implementations/EngineAutomationServer.h"
#include "platform/implementations/IniSettingsStore.h"
#include "platform/implementations/QtPrompts.h"
#include "procedures/ProgramEnd.h"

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
    // The prompts get the form as parent only once the form exists, so the form must be built
    // first.
    prompts.setParentWidget(&form);
    // An installed copy's samples belong to the system; each user rotates a copy of their own.
    form.setSamplesFolder(filelist::SamplesFolderForUser(
        filelist::samplesBesideProgram(QCoreApplication::applicationDirPath()),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));

    if (!form.Form_Load())
        return 0;
    // Argument 0 is the program itself, so only the rest are listed.
    const QStringList arguments = application.arguments().mid(1);
    procedures::runEventProcedure(prompts, [&] { filelist::ListStartArguments(arguments, form.fileList(), prompts); });
    form.show();
    return application.exec();
}
