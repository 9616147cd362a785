#pragma once

#include "app/Services.h"
#include "app/StartUpSteps.h"

namespace veltrano::app {

// The start-up steps as the program runs them today. Skin and sample list belong to components
// that are still to come; until then each does what it does when its input is absent: no skin
// file, an empty samples folder. The presentation program is looked up in the services' registry.
StartUpSteps defaultStartUpSteps(const Services& services);

// The given steps, with the default taking the place of every step left empty.
StartUpSteps completedStartUpSteps(StartUpSteps given, const Services& services);

}  // namespace veltrano::app
