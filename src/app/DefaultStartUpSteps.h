#pragma once

#include "app/Services.h"
#include "app/StartUpSteps.h"

class QString;
class QWidget;

namespace veltrano::app {

// The start-up steps as the program runs them: the skin from the skin file beside the program,
// applied to window; the sample list from samplesFolder; the presentation program looked up in the
// services' registry.
StartUpSteps defaultStartUpSteps(const Services& services, QWidget& window, const QString& samplesFolder);

// The given steps, with the default taking the place of every step left empty.
StartUpSteps completedStartUpSteps(StartUpSteps given, const Services& services, QWidget& window,
                                   const QString& samplesFolder);

}  // namespace veltrano::app
