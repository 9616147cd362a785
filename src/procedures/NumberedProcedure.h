#pragma once

#include "common/Failure.h"

#include <QString>
#include <functional>
#include <type_traits>
#include <vector>

namespace veltrano::platform {
class Prompts;
}

namespace veltrano::procedures {

// What a statement tells the runner to do after it: go on with the next statement, jump to the
// statement carrying a number, or end the procedure.
class Flow {
public:
    static Flow next() { return Flow(Kind::Next, 0); }
    static Flow jumpTo(int statementNumber) { return Flow(Kind::Jump, statementNumber); }
    static Flow finish() { return Flow(Kind::Finish, 0); }

    enum class Kind { Next, Jump, Finish };
    Kind kind() const { return kind_; }
    int target() const { return target_; }

private:
    Flow(Kind kind, int target) : kind_(kind), target_(target) {}
    Kind kind_;
    int target_;
};

// A statement without a number of its own reports the number of the nearest numbered statement
// before it in the table.
inline constexpr int Unnumbered = 0;

// One entry of a procedure's fixed sequence. A body that returns nothing goes on to the next entry.
struct Statement {
    template <typename Body>
    Statement(int statementNumber, Body body) : number(statementNumber)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Body&>>)
            run = [body]() mutable { body(); return Flow::next(); };
        else
            run = std::move(body);
    }

    int number;
    std::function<Flow()> run;
};

// Looks at a failure before the report; true means it has dealt with it and the procedure ends.
using FailureHook = std::function<bool(const Failure&)>;

// Runs a procedure written as a table of numbered statements. A failure in a statement (or in any
// routine it calls) shows the error report with location and the statement's number, then the
// procedure goes on with the next entry of the table: after a failing branch condition that is the
// first statement of the branch, after the last entry the procedure ends. The handler stays armed
// for every statement. A ProgramEnding passes straight through.
void runNumberedProcedure(const std::vector<Statement>& statements, platform::Prompts& prompts,
                          const QString& location, const FailureHook& hook = {});

}  // namespace veltrano::procedures
