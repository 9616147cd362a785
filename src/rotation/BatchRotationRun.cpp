/*
 * Runs a batch that opens every listed presentation, changes its page setup, and saves and closes
 * it. The batch is written as a numbered statement table and run by runNumberedProcedure.
 * rotationRunning_ makes a second click finish at once while a run is already under way, for
 * example while it lets pending messages run. Each file goes through one application, its active
 * presentation and its page setup, all held as ObjectRefs. A failure on one file is therefore
 * reported with its statement number, and the run continues with the next statement.
 */
#include "rotation/BatchRotationRun.h"

#include "common/FailureNumbers.h"
#include "filelist/FileList.h"
#include "platform/Automation.h"
#include "platform/Prompts.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/MousePointer.h"
#include "procedures/NumberedProcedure.h"
#include "procedures/ObjectRef.h"
#include "procedures/ProgramEnd.h"
#include "rotation/PowerPoint1.h"
#include "rotation/RunDisplay.h"

#include <cmath>

namespace veltrano::rotation {

using procedures::Flow;
using procedures::ObjectRef;
using procedures::Statement;

QString fileNameOf(const QString& path)
{
    // With no slash, lastIndexOf gives -1 and the whole path is returned; a trailing slash gives
    // an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

int progressValue(int position, int count)
{
    if (count == 0)
        throw Failure(failure::DivisionByZero, "");
    // The result is truncated toward zero: 1 of 3 gives 33, and 3 of 3 gives 100. A zero count is
    // turned into a Failure instead of being divided by.
    return static_cast<int>(std::trunc(static_cast<double>(position) / count * 100));
}

BatchRotationRun::BatchRotationRun(filelist::FileList& list, RunDisplay& display, platform::Prompts& prompts,
                                   platform::AutomationRegistry& automation)
    : list_(list), display_(display), prompts_(prompts), automation_(automation)
{
}

void BatchRotationRun::PushButton7_Click(SlideOrientation orientation, const QString& slideSize)
{
    // The counter and limit are locals shared by reference through the lambdas, and the list is
    // indexed from 1 here.
    int i = 0;
    int n = 0;
    QString path;
    // The references start empty, so a statement that uses one before it was assigned raises
    // failure 91 and is reported instead of crashing.
    ObjectRef<platform::AutomationApplication> application;
    ObjectRef<platform::AutomationPresentation> presentation;
    ObjectRef<platform::AutomationPageSetup> pageSetup;

    // The lambdas capture locals by reference, which stay valid because runNumberedProcedure
    // returns before this function does.
    const std::vector<Statement> statements{
        {100, [&] { return rotationRunning_ ? Flow::finish() : Flow::next(); }},
        {102, [&] { rotationRunning_ = true; }},
        {104, [&] { return list_.count() > 0 ? Flow::next() : Flow::jumpTo(156); }},
        {106, [&] { return WarnIfPowerPointOpen(automation_, prompts_) ? Flow::jumpTo(158) : Flow::next(); }},
        {108, [&] {
             // n is read once, while the progress step reads the count again for each file.
             n = list_.count();
             i = 1;
             return i <= n ? Flow::next() : Flow::jumpTo(148);
         }},
        {110, [&] { path = list_.textAt(i); }},
        {112, [&] { display_.setProgressValue(progressValue(i, list_.count())); }},
        {114, [&] { display_.setProgressText(QStringLiteral("Processing: ") + fileNameOf(path)); }},
        {116, [] { procedures::letPendingMessagesRun(); }},
        {118, [&] { display_.setMousePointer(procedures::BusyPointer); }},
        {120, [&] { application = ObjectRef(OpenPresentation(automation_, path)); }},
        {122, [&] { presentation = ObjectRef(application->ActivePresentation()); }},
        {124, [&] { pageSetup = ObjectRef(presentation->PageSetup()); }},
        {126, [&] {
             // The one fixed name picks the on-screen size by number; any other text goes to the
             // page setup to be parsed.
             if (slideSize == OnScreenSlideSizeName)
                 pageSetup->SlideSize(OnScreenSlideSize);
             else
                 pageSetup->setSlideSize(slideSize);
         }},
        {128, [&] { pageSetup->FirstSlideNumber(RunFirstSlideNumber); }},
        {130, [&] { pageSetup->SlideOrientation(orientation); }},
        {132, [&] { pageSetup->NotesOrientation(RunNotesOrientation); }},
        // Released even when the write before failed, so that no later file reaches this one.
        {procedures::Unnumbered, [&] { pageSetup.release(); }},
        {134, [&] { presentation->Save(); }},
        {136, [&] { presentation->Close(); }},
        {138, [&] { application->Quit(); }},
        {140, [&] { presentation.release(); }},
        {142, [&] { application.release(); }},
        {144, [&] { display_.setMousePointer(procedures::BusyPointer); }},
        {146, [&] {
             // A file whose statements failed still reaches this step, so one bad file does not
             // end the batch. Each later statement for that file that uses an empty reference is
             // reported as well.
             ++i;
             return i <= n ? Flow::jumpTo(110) : Flow::next();
         }},
        {148, [&] { display_.setMousePointer(procedures::DefaultPointer); }},
        {150, [&] { display_.setProgressValue(0); }},
        {152, [&] { display_.setProgressText(QStringLiteral("Progress Bar")); }},
        {154, [&] {
             // After "Done." the jump skips the no-files message and goes straight to clearing the
             // running flag.
             prompts_.messageBox(QStringLiteral("Done."), platform::StyleOkOnly, procedures::applicationTitle());
             return Flow::jumpTo(158);
         }},
        {156, [&] { prompts_.messageBox(QStringLiteral("No files added."), platform::StyleOkOnly,
                                        procedures::applicationTitle()); }},
        {158, [&] { rotationRunning_ = false; }},
    };
    // No hook is passed, so every failure is reported with this location and its statement number,
    // and the run goes on.
    procedures::runNumberedProcedure(statements, prompts_, LocationStartRotating);
}

}  // namespace veltrano::rotation
