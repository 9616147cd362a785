/*
 * Runs the main window's start-up and its help note as numbered procedures: lists of statements,
 * each with a number or none, that run in order unless one returns a jump to a number. Form_Load
 * first fills in the start-up steps. Then it applies the skin, loads the hand cursor if the file
 * exists, may visit the web site and prepares the sample list. Last, it titles the window, sets up
 * the file list's column and checks for the presentation program.
 */
#include "app/ApplicationIcon.h"
#include "app/CursorFile.h"
#include "app/DefaultStartUpSteps.h"
#include "app/Form1.h"
#include "app/HelpNote.h"
#include "app/Twips.h"
#include "filelist/SampleFiles.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/SettingsStore.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/NumberedProcedure.h"
#include "procedures/ProgramEnd.h"
#include "procedures/SettingNames.h"

#include <QCoreApplication>

namespace veltrano::app {

using procedures::Flow;
using procedures::Statement;
using procedures::Unnumbered;

void Form1::setStartUpSteps(const StartUpSteps& steps)
{
    // Steps are kept as given; Form_Load fills the empty ones, so this must be called before it.
    steps_ = steps;
}

QString Form1::readSnapshot()
{
    return services_.settings.getSetting(procedures::SettingsApplication, procedures::SettingsSection,
                                         filelist::SnapshotKey, QString());
}

void Form1::loadCustomMouseIcon(const QString& path)
{
    customMouseIcon_ = loadCursorFile(path);
}

bool Form1::Form_Load()
{
    steps_ = completedStartUpSteps(steps_, services_, *this, samplesFolder_);
    const QString cursorFile = QCoreApplication::applicationDirPath() + QStringLiteral("/HAND-M.CUR");

    // With no snapshot saved, the samples are prepared, then 124 reads the setting again and
    // prepares once more if it is still empty; with a snapshot saved, both checks jump on and
    // neither prepare runs.
    const std::vector<Statement> statements{
        {102, [this] { steps_.applySkin(); }},
        {104, [&] { return platform::FileExists(cursorFile) ? Flow::next() : Flow::jumpTo(108); }},
        {106, [&] { loadCustomMouseIcon(cursorFile); }},
        {108, [this] { VisitWebSiteOccasionally(services_.shell, steps_.drawOneToHundred); }},
        {Unnumbered, [this] { return readSnapshot().isEmpty() ? Flow::next() : Flow::jumpTo(124); }},
        {Unnumbered, [this] { steps_.prepareSampleList(); }},
        {124, [this] { return readSnapshot().isEmpty() ? Flow::next() : Flow::jumpTo(126); }},
        {Unnumbered, [this] { steps_.prepareSampleList(); }},
        {126, [this] { setWindowTitle(procedures::ProductTitle); }},
        {Unnumbered, [this] { setWindowIcon(applicationIcon()); }},
        {Unnumbered, [] { procedures::SetApplicationTitle(); }},
        {128, [this] { fileList_.addColumn(QStringLiteral("PowerPoint File(s)")); }},
        {130, [this] { fileList_.setColumnWidth(1, twipsToPixels(7000)); }},
        {132, [this] { steps_.checkPowerPointInstalled(); }},
    };
    // A ProgramEnding from a step, such as the presentation-program check, means the window must
    // not be shown.
    try {
        procedures::runNumberedProcedure(statements, services_.prompts, LocationFormLoad);
    } catch (const procedures::ProgramEnding&) {
        return false;
    }
    return true;
}

void Form1::PushButton2_Click()
{
    platform::Prompts& prompts = services_.prompts;
    procedures::runNumberedProcedure(
        {{100, [&] { prompts.messageBox(HelpNote, platform::StyleOkOnly, procedures::applicationTitle()); }}}, prompts,
        LocationHelp);
}

}  // namespace veltrano::app
