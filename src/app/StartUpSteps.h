#pragma once

#include "app/WebVisit.h"

#include <functional>

namespace veltrano::app {

// The start-up steps that other components own, called by Form_Load at their place in the sequence.
// Each may fail; start-up reports it and goes on.
struct StartUpSteps {
    std::function<void()> applySkin;
    std::function<void()> prepareSampleList;
    // Returns when the presentation program is available; otherwise tells the user and ends the
    // program (endProgram), so the window is never shown.
    std::function<void()> checkPowerPointInstalled;
    DrawOneToHundred drawOneToHundred;
};

}  // namespace veltrano::app
