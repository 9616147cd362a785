/*
 * Runs a procedure given as a table of statements, one entry at a time, each inside its own
 * handler. reportedNumbers works out beforehand the number each entry reports. The loop runs an
 * entry and reads the Flow it returns. indexOfNumber resolves a jump by searching for the first
 * entry that carries the target number.
 */
#include "procedures/NumberedProcedure.h"

#include "common/CurrentFailure.h"
#include "procedures/ErrorReport.h"
#include "procedures/ProgramEnd.h"
#include "procedures/StandardFailureTexts.h"

#include <stdexcept>
#include <string>

namespace veltrano::procedures {

namespace {

// The number each entry reports: its own, or the last one before it in source order.
std::vector<int> reportedNumbers(const std::vector<Statement>& statements)
{
    std::vector<int> numbers;
    int last = 0;
    for (const Statement& statement : statements) {
        if (statement.number != Unnumbered)
            last = statement.number;
        // Example: entries numbered 100, Unnumbered, 104 report 100, 100, 104. An unnumbered first
        // entry reports 0.
        numbers.push_back(last);
    }
    return numbers;
}

std::size_t indexOfNumber(const std::vector<Statement>& statements, int number)
{
    for (std::size_t i = 0; i < statements.size(); ++i) {
        // The first match wins when numbers repeat. Unnumbered entries carry 0, so a jump to 0
        // lands on the first of them.
        if (statements[i].number == number)
            return i;
    }
    // This throw happens outside the per-statement handler, so a jump to a missing number leaves
    // the procedure instead of being reported and resumed.
    throw std::logic_error("jump to statement " + std::to_string(number) + ", which the procedure lacks");
}

}  // namespace

void runNumberedProcedure(const std::vector<Statement>& statements, platform::Prompts& prompts,
                          const QString& location, const FailureHook& hook)
{
    const std::vector<int> numbers = reportedNumbers(statements);
    std::size_t current = 0;
    while (current < statements.size()) {
        Flow flow = Flow::next();
        try {
            flow = statements[current].run();
        } catch (const ProgramEnding&) {
            throw;
        } catch (...) {
            // flow is still next() here, so after a failure the loop goes on with the following
            // entry, whatever the statement would have returned.
            const Failure failure = failureOfCurrentException();
            if (hook && hook(failure))
                return;
            ShowErrorReport(prompts, location, numbers[current], descriptionOf(failure));
        }
        // The flag is checked after every entry, failing ones included, so an end begun during a
        // statement through beginProgramEnd, which does not throw, stops the procedure here.
        if (programEnding())
            throw ProgramEnding{};
        if (flow.kind() == Flow::Kind::Finish)
            return;
        current = flow.kind() == Flow::Kind::Jump ? indexOfNumber(statements, flow.target()) : current + 1;
    }
}

}  // namespace veltrano::procedures
