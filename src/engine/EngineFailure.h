#pragma once

#include "common/Failure.h"
#include "common/FailureNumbers.h"

#include <string>

namespace veltrano::engine {

// The file name as descriptions show it, in quotes.
std::string quoted(const std::string& path);

// A failure for a system call that failed with `err` while `action` ("cannot be read",
// "cannot be written") on `path`.
Failure systemFailure(int err, const std::string& path, const std::string& action);

}  // namespace veltrano::engine
