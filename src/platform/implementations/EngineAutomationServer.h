#pragma once

#include "platform/Automation.h"

namespace veltrano::platform {

// Veltrano's own presentation engine as the automation server of the presentation program: each
// instance is one engine application, reached through the object model without changing the
// engine's API.
class EngineAutomationServer : public AutomationServer {
public:
    QString applicationName() const override;
    std::shared_ptr<AutomationApplication> start() override;
};

}  // namespace veltrano::platform
