#pragma once

#include <string>
#include <vector>

namespace veltrano::engine::testing {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program was killed or could not be waited for
    std::string out;    // standard output, and standard error unless kept apart
    std::string err;    // standard error when kept apart (as a terminal received it when it was one)
};

struct ProcessSettings {
    bool errorsApart = false;       // standard error in `err`
    bool errorsOnTerminal = false;  // standard error apart, on a pseudo-terminal
    bool asNobody = false;          // run as the user "nobody" (only root can)
};

// Runs a program directly (no shell; looked up on PATH unless given with a folder), with no
// input, waits for it and collects what it printed. A program that cannot be started exits 127.
ProcessResult runProgram(const std::vector<std::string>& arguments, const ProcessSettings& settings = {});

// True when `program` is found on PATH.
bool onPath(const std::string& program);

}  // namespace veltrano::engine::testing
