#pragma once

#include "common/Failure.h"

#include <QString>

namespace veltrano::procedures {

// The failure that the exception being handled stands for: a Failure as it is, running out of
// memory as failure 7, any other exception as failure 51 with its message. Call only from inside
// a catch block; a ProgramEnding is not a failure and must be let through before calling this.
Failure currentFailure();

// What the user reads about a failure: its own description, or the standard text for its number
// when it brought none.
QString descriptionOf(const Failure& failure);

}  // namespace veltrano::procedures
