#pragma once

#include "common/Failure.h"

#include <QString>

namespace veltrano::procedures {

// The standard description for a failure number, for failures that bring no description of their
// own. Numbers without a text of their own get the text for an application-defined failure.
QString standardFailureText(int number);

// What the user reads about a failure: its own description, or the standard text for its number
// when it brought none.
QString descriptionOf(const Failure& failure);

}  // namespace veltrano::procedures
