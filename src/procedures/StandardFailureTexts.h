#pragma once

#include <QString>

namespace veltrano::procedures {

// Failure numbers the tool raises itself.
enum StandardFailure : int {
    Overflow = 6,
    OutOfMemory = 7,
    InternalError = 51,
    PathFileAccessError = 75,
    ObjectNotSet = 91,
    InvalidPropertyValue = 380,
    InvalidPicture = 481,
    IndexOutOfBounds = 35600
};

// The standard description for a failure number, for failures that bring no description of their
// own. Numbers without a text of their own get the text for an application-defined failure.
QString standardFailureText(int number);

}  // namespace veltrano::procedures
