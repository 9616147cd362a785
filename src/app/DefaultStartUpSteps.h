#pragma once

#include "app/Services.h"
#include "app/StartUpSteps.h"

class QWidget;

namespace veltrano::app {

// The start-up steps as the program runs them: the skin from the skin file beside the program,
// applied to window; the sample list from the samples folder beside the program; the presentation
// program looked up in the services' registry.
StartUpSteps defaultStartUpSteps(const Services& services, QWidget& window);

// The given steps, with the default taking the place of every step left empty.
StartUpSteps completedStartUpSteps(StartUpSteps given, const Services& services, QWidget& window);

}  // namespace veltrano::app
