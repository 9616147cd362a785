#pragma once

#include "common/Failure.h"

#include <string>

namespace veltrano::engine {

// Failure numbers the engine raises. The standard ones keep their Visual Basic meaning;
// the engine's own start at 31000 (see docs/engine.md).
namespace failure {
inline constexpr int InvalidArgument = 5;
inline constexpr int FileNotFound = 53;
inline constexpr int DiskFull = 61;
inline constexpr int PermissionDenied = 70;
inline constexpr int FileAccess = 75;
inline constexpr int ObjectNotSet = 91;

inline constexpr int NotAPresentation = 31001;
inline constexpr int UnsupportedFormat = 31002;
inline constexpr int PasswordProtected = 31003;
inline constexpr int Damaged = 31004;
inline constexpr int TooLarge = 31005;
inline constexpr int ProtectedAgainstChanges = 31006;
inline constexpr int DigitallySigned = 31007;
inline constexpr int ChangedByAnotherProgram = 31008;
}  // namespace failure

// The file name as descriptions show it, in quotes.
std::string quoted(const std::string& path);

// A failure for a system call that failed with `err` while `action` ("cannot be read",
// "cannot be written") on `path`.
Failure systemFailure(int err, const std::string& path, const std::string& action);

}  // namespace veltrano::engine
