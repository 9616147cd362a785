/*
 * Keeps one server per identifier and at most one live instance per server, handing that instance
 * to createObject and getObject until it quits or its last reference is released. Each entry holds
 * its server strongly but its instance only weakly, so the registry itself never keeps an instance
 * alive. runningInstance locks the weak reference and skips an instance whose RunningInstance
 * wrapper saw Quit. Only createObject falls back to asking the server for a fresh instance, which
 * it wraps so that later Quit calls can be seen.
 */
#include "platform/AutomationRegistry.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"

namespace veltrano::platform {

// The registry's handle on a started instance: passes every call on and notes the Quit, so
// that an instance that has quit is never handed out again.
class RunningInstance : public AutomationApplication {
public:
    explicit RunningInstance(std::shared_ptr<AutomationApplication> application)
        : application_(std::move(application))
    {
    }

    QString Name() override { return application_->Name(); }
    void Visible(bool visible) override { application_->Visible(visible); }
    std::shared_ptr<AutomationPresentations> Presentations() override { return application_->Presentations(); }
    std::shared_ptr<AutomationPresentation> ActivePresentation() override
    {
        return application_->ActivePresentation();
    }
    void Quit() override
    {
        // Ended even when the server fails while quitting: it is not handed out half-quit.
        quit_ = true;
        application_->Quit();
    }

    bool hasQuit() const { return quit_; }

private:
    std::shared_ptr<AutomationApplication> application_;
    bool quit_ = false;
};

AutomationRegistry::AutomationRegistry() = default;
AutomationRegistry::~AutomationRegistry() = default;

void AutomationRegistry::registerServer(const QString& identifier, std::shared_ptr<AutomationServer> server)
{
    // A new entry starts with an empty weak reference, so an instance of the replaced server is no
    // longer handed out even while callers still hold it.
    entries_[identifier] = Entry{std::move(server), {}};
}

std::shared_ptr<RunningInstance> AutomationRegistry::runningInstance(const QString& identifier)
{
    const auto found = entries_.find(identifier);
    if (found == entries_.end())
        return nullptr;
    std::shared_ptr<RunningInstance> running = found->second.running.lock();
    // lock gives null once every caller has released the instance; a quit instance some caller
    // still holds is skipped as well.
    return running && !running->hasQuit() ? running : nullptr;
}

std::shared_ptr<AutomationApplication> AutomationRegistry::createObject(const QString& identifier)
{
    if (auto running = runningInstance(identifier))
        return running;
    const auto found = entries_.find(identifier);
    if (found == entries_.end() || !found->second.server)
        throw Failure(failure::CannotCreateObject, "");
    std::shared_ptr<AutomationApplication> started = found->second.server->start();
    if (!started)
        throw Failure(failure::CannotCreateObject, "");
    // The wrapper, not the server's own object, is stored and returned, so a Quit through any
    // handed-out reference sets the flag runningInstance checks.
    auto instance = std::make_shared<RunningInstance>(std::move(started));
    // Stored weakly: the instance ends when its last caller lets it go, and the next createObject
    // starts another.
    found->second.running = instance;
    return instance;
}

std::shared_ptr<AutomationApplication> AutomationRegistry::getObject(const QString& identifier)
{
    if (auto running = runningInstance(identifier))
        return running;
    // Unlike createObject, this never reaches the server, so a registered but idle server still
    // throws here.
    throw Failure(failure::CannotCreateObject, "");
}

QString AutomationRegistry::registeredName(const QString& identifier) const
{
    const auto found = entries_.find(identifier);
    if (found == entries_.end() || !found->second.server)
        return {};
    return found->second.server->applicationName();
}

}  // namespace veltrano::platform
