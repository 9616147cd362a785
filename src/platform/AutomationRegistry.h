#pragma once

#include "platform/Automation.h"

#include <QString>

#include <map>
#include <memory>

namespace veltrano::platform {

// The presentation program's identifier, under which the tool looks its server up.
inline const QString PowerPointIdentifier = QStringLiteral("PowerPoint.Application");

class RunningInstance;

// Maps identifiers to servers, with single-instance semantics: creating while an instance runs
// gives that instance. An instance runs from its start until it is quit or its last reference is
// released (a server without a window of its own never stays behind unreferenced).
class AutomationRegistry {
public:
    AutomationRegistry();
    ~AutomationRegistry();
    AutomationRegistry(const AutomationRegistry&) = delete;
    AutomationRegistry& operator=(const AutomationRegistry&) = delete;

    // Replaces any server registered before under identifier.
    void registerServer(const QString& identifier, std::shared_ptr<AutomationServer> server);

    // The running instance, or a new one. Failure 429 when no server is registered or it fails to start.
    std::shared_ptr<AutomationApplication> createObject(const QString& identifier);

    // The running instance; never starts one. Failure 429 when none runs.
    std::shared_ptr<AutomationApplication> getObject(const QString& identifier);

    // The name the registered server reports for its instances; empty when none is registered.
    QString registeredName(const QString& identifier) const;

private:
    struct Entry {
        std::shared_ptr<AutomationServer> server;
        std::weak_ptr<RunningInstance> running;
    };
    std::shared_ptr<RunningInstance> runningInstance(const QString& identifier);

    std::map<QString, Entry> entries_;
};

}  // namespace veltrano::platform
