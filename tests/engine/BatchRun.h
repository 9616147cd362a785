#pragma once

#include <string>

namespace veltrano::engine::testing {

// What the batch run asks of the presentation program for one file: open it, the run's page
// set-up (slides in slideOrientation, notes portrait), Save, Close, Quit. Failures propagate.
void rotateLikeTheBatchRun(const std::string& path, int slideOrientation);

}  // namespace veltrano::engine::testing
