#include "app/ApplicationIcon.h"
#include "app/ApplicationTitle.h"
#include "app/CursorFile.h"
#include "app/DefaultStartUpSteps.h"
#include "app/Form1.h"
#include "app/HelpNote.h"
#include "app/NumberedProcedure.h"
#include "app/ProgramEnd.h"
#include "app/ReportLocations.h"
#include "app/SettingNames.h"
#include "app/Twips.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>

namespace veltrano::app {

void Form1::setStartUpSteps(const StartUpSteps& steps)
{
    steps_ = steps;
}

QString Form1::readSnapshot()
{
    return services_.settings.getSetting(SettingsApplication, SettingsSection, SnapshotKey, QString());
}

void Form1::loadCustomMouseIcon(const QString& path)
{
    customMouseIcon_ = loadCursorFile(path);
}

bool Form1::Form_Load()
{
    steps_ = completedStartUpSteps(steps_, services_, *this, samplesFolder_);
    const QString cursorFile = QCoreApplication::applicationDirPath() + QStringLiteral("/HAND-M.CUR");

    const std::vector<Statement> statements{
        {102, [this] { steps_.applySkin(); }},
        {104, [&] { return platform::FileExists(cursorFile) ? Flow::next() : Flow::jumpTo(108); }},
        {106, [&] { loadCustomMouseIcon(cursorFile); }},
        {108, [this] { VisitWebSiteOccasionally(services_.shell, steps_.drawOneToHundred); }},
        {Unnumbered, [this] { return readSnapshot().isEmpty() ? Flow::next() : Flow::jumpTo(124); }},
        {Unnumbered, [this] { steps_.prepareSampleList(); }},
        {124, [this] { return readSnapshot().isEmpty() ? Flow::next() : Flow::jumpTo(126); }},
        {Unnumbered, [this] { steps_.prepareSampleList(); }},
        {126, [this] { setWindowTitle(ProductTitle); }},
        {Unnumbered, [this] { setWindowIcon(applicationIcon()); }},
        {Unnumbered, [] { SetApplicationTitle(); }},
        {128, [this] { fileList_.addColumn(QStringLiteral("PowerPoint File(s)")); }},
        {130, [this] { fileList_.setColumnWidth(1, twipsToPixels(7000)); }},
        {132, [this] { steps_.checkPowerPointInstalled(); }},
    };
    try {
        runNumberedProcedure(statements, services_.prompts, LocationFormLoad);
    } catch (const ProgramEnding&) {
        return false;
    }
    return true;
}

void Form1::PushButton2_Click()
{
    platform::Prompts& prompts = services_.prompts;
    runNumberedProcedure({{100, [&] { prompts.messageBox(HelpNote, platform::StyleOkOnly, applicationTitle()); }}},
                         prompts, LocationHelp);
}

}  // namespace veltrano::app
