#pragma once

#include "platform/Automation.h"
#include "platform/AutomationRegistry.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace veltrano::platform {

// Test double: a presentation program that writes every call, and every reference released, as
// one line of a shared log ("Open /d/a.pptx", "SlideOrientation 2", "release Presentation"). Its
// files can be made to fail to open or to save. Create it with std::make_shared.
class RecordingAutomationServer : public AutomationServer,
                                  public std::enable_shared_from_this<RecordingAutomationServer> {
public:
    explicit RecordingAutomationServer(QString name = QStringLiteral("Recorder")) : name_(std::move(name)) {}

    QString applicationName() const override { return name_; }
    std::shared_ptr<AutomationApplication> start() override;

    QStringList log;
    // What instances answer when asked their name; the server's own name when empty.
    QString instanceName;
    // Open fails with failure 31001 for these paths; Save fails with failure 75 for these.
    QSet<QString> unopenable;
    QSet<QString> unsavable;
    bool startFails = false;
    // Runs inside every Open, before the file counts as open: lets a test see the window then.
    std::function<void(const QString& fileName)> onOpen;

private:
    QString name_;
};

// A registry with a recording server registered as the presentation program.
struct RecordingAutomation {
    RecordingAutomation() { registry.registerServer(PowerPointIdentifier, server); }

    std::shared_ptr<RecordingAutomationServer> server = std::make_shared<RecordingAutomationServer>();
    AutomationRegistry registry;
};

}  // namespace veltrano::platform
