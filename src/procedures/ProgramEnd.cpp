/*
 * Keeps one process-wide flag for the end of the program and the rules around it. beginProgramEnd
 * sets the flag and asks Qt's loop to quit. endProgram and letPendingMessagesRun turn a set flag
 * into a ProgramEnding unwind, and runEventProcedure stops that unwind at the Qt boundary. Nothing
 * here ever clears the flag.
 */
#include "procedures/ProgramEnd.h"

#include "common/CurrentFailure.h"
#include "platform/Prompts.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/StandardFailureTexts.h"

#include <QCoreApplication>

namespace veltrano::procedures {

namespace {
bool ending = false;
}

bool programEnding()
{
    return ending;
}

void beginProgramEnd()
{
    ending = true;
    // exit only asks the event loop to stop; control returns here, and the running procedure goes
    // on until it next checks the flag.
    QCoreApplication::exit(0);
}

void endProgram()
{
    beginProgramEnd();
    throw ProgramEnding{};
}

void letPendingMessagesRun()
{
    // The flag is checked before processing as well as after, so a procedure that is already
    // ending never runs more events.
    if (ending)
        throw ProgramEnding{};
    QCoreApplication::processEvents();
    if (ending)
        throw ProgramEnding{};
}

void runEventProcedure(platform::Prompts& prompts, const std::function<void()>& procedure)
{
    if (ending)
        return;
    try {
        procedure();
    } catch (const ProgramEnding&) {
        // The window is gone; the event loop ends as soon as this handler returns.
    } catch (...) {
        // A failure raised once the end is under way is not shown.
        if (!ending)
            prompts.messageBox(descriptionOf(failureOfCurrentException()), platform::StyleOkWarning, applicationTitle());
    }
}

}  // namespace veltrano::procedures
