#pragma once

#include <string>
#include <vector>

namespace veltrano::engine::testing {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program could not be started or was killed
    std::string output;  // standard output and standard error together
};

// Runs a program directly (no shell), waits for it and collects what it printed.
ProcessResult runProgram(const std::vector<std::string>& arguments);

// True when `program` is found on PATH.
bool onPath(const std::string& program);

}  // namespace veltrano::engine::testing
