#pragma once

#include <functional>

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::procedures {

// Unwinds a procedure once the program is ending. Deliberately not a std::exception, so no failure
// handler mistakes it for a failure to report and resume after.
struct ProgramEnding {};

// True once the main window has been closed or start-up decided to end the program.
bool programEnding();

// The main window is closing: mark the end and leave the event loop. Called from inside Qt's close
// handling, so it must not throw; whatever procedure is paused unwinds when its pause returns.
void beginProgramEnd();

// Ends the program from inside a procedure: marks the end and unwinds at once.
[[noreturn]] void endProgram();

// Lets pending window messages run once. When the window was closed meanwhile, the procedure that
// paused here never continues: this throws ProgramEnding.
void letPendingMessagesRun();

// The boundary between Qt and an event procedure: nothing runs once the program is ending, an
// unwinding end stops here instead of crossing Qt's frames, and a failure that the procedure did
// not report itself is shown as a warning rather than lost.
void runEventProcedure(platform::Prompts& prompts, const std::function<void()>& procedure);

}  // namespace veltrano::procedures
