#pragma once

// The failure numbers the tool raises. The standard ones keep the presentation program's meaning
// (their texts are in procedures/StandardFailureTexts.cpp); the engine's own start at 31000 (see
// docs/engine.md).
namespace veltrano::failure {

inline constexpr int InvalidArgument = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int DivisionByZero = 11;
inline constexpr int InternalError = 51;
inline constexpr int FileNotFound = 53;
inline constexpr int DiskFull = 61;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectNotSet = 91;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int CannotCreateObject = 429;
inline constexpr int InvalidPicture = 481;
// The file dialog's code for a selection too large for its name buffer.
inline constexpr int TooManyFiles = 20476;
inline constexpr int IndexOutOfBounds = 35600;

inline constexpr int NotAPresentation = 31001;
inline constexpr int UnsupportedFormat = 31002;
inline constexpr int PasswordProtected = 31003;
inline constexpr int Damaged = 31004;
inline constexpr int TooLarge = 31005;
inline constexpr int ProtectedAgainstChanges = 31006;
inline constexpr int DigitallySigned = 31007;
inline constexpr int ChangedByAnotherProgram = 31008;

}  // namespace veltrano::failure
