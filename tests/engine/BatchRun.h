#pragma once

#include <string>

namespace veltrano::engine::testing {

// What the batch run asks of the presentation program for one file: open it, the four page
// set-up writes (on-screen size, first slide number 1, slides and notes in `orientation`),
// Save, Close, Quit. Failures propagate.
void rotateLikeTheBatchRun(const std::string& path, int orientation);

}  // namespace veltrano::engine::testing
