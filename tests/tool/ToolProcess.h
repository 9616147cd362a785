#pragma once

#include "Process.h"

#include <string>
#include <vector>

namespace veltrano::rotate::testing {

// Standard output and standard error apart.
using ToolRun = engine::testing::ProcessResult;

struct ToolRunSettings {
    bool errorsOnTerminal = false;   // standard error is a pseudo-terminal
    bool asOtherUserWhenRoot = false;  // run as "nobody" when the tests run as root, so that
                                       // permission bits hold for the program
};

// Runs veltrano-rotate with `arguments` (the program's name is added) and waits for it.
ToolRun runTool(const std::vector<std::string>& arguments, const ToolRunSettings& settings = {});

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace veltrano::rotate::testing
