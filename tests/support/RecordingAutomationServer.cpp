/*
 * Builds the object tree the recording server hands out, where every call is appended to the
 * server's log. start logs "start", throws CannotCreateObject when startFails is set, and
 * otherwise returns an application holding the server through shared_from_this. The application,
 * its Presentations collections, each presentation and each PageSetup all derive from Recorded, so
 * each logs its calls and writes "release <kind>" when its last shared_ptr goes. The application
 * and every collection it returns share one OpenPresentations list: Open appends to it, Close and
 * Quit mark entries closed, and ActivePresentation prunes closed entries before returning the
 * newest.
 */
#include "support/RecordingAutomationServer.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"

#include <vector>

namespace veltrano::platform {

namespace {

using Server = std::shared_ptr<RecordingAutomationServer>;

// Writes "release <kind>" when the last reference to the object goes.
class Recorded {
public:
    // Holding the server by shared_ptr keeps the log alive until the last recorded object has
    // written its release line.
    Recorded(Server server, QString kind) : server_(std::move(server)), kind_(std::move(kind)) {}
    // Written from the destructor, so in the log the release line comes after every line the
    // object noted.
    ~Recorded() { server_->log << QStringLiteral("release ") + kind_; }
    // Copying is deleted so each object writes its release line once.
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;

protected:
    void note(const QString& line) { server_->log << line; }
    Server server_;

private:
    QString kind_;
};

// Each setter only appends its name and value to the log; nothing is stored.
class RecordedPageSetup : public AutomationPageSetup, Recorded {
public:
    explicit RecordedPageSetup(Server server) : Recorded(std::move(server), QStringLiteral("PageSetup")) {}

    void SlideSize(int value) override { note(QStringLiteral("SlideSize %1").arg(value)); }
    void setSlideSize(const QString& size) override { note(QStringLiteral("setSlideSize ") + size); }
    void FirstSlideNumber(int value) override { note(QStringLiteral("FirstSlideNumber %1").arg(value)); }
    void SlideOrientation(int value) override { note(QStringLiteral("SlideOrientation %1").arg(value)); }
    void NotesOrientation(int value) override { note(QStringLiteral("NotesOrientation %1").arg(value)); }
};

class RecordedPresentation : public AutomationPresentation, Recorded {
public:
    RecordedPresentation(Server server, QString fileName)
        : Recorded(std::move(server), QStringLiteral("Presentation")), fileName_(std::move(fileName))
    {
    }

    std::shared_ptr<AutomationPageSetup> PageSetup() override
    {
        note(QStringLiteral("PageSetup"));
        // A new PageSetup is made on each call, so each call later adds its own "release
        // PageSetup".
        return std::make_shared<RecordedPageSetup>(server_);
    }
    void Save() override
    {
        note(QStringLiteral("Save"));
        // The "Save" line is logged before the throw, so a failed save still shows in the log.
        if (server_->unsavable.contains(fileName_))
            throw Failure(failure::PathFileAccessError, "The file \"" + fileName_.toStdString() + "\" cannot be saved.");
    }
    void Close() override
    {
        note(QStringLiteral("Close"));
        // Only the flag changes; the presentation stays in the shared list until
        // ActivePresentation prunes it.
        open = false;
    }

    bool open = true;

private:
    QString fileName_;
};

// The shared_ptrs here keep open presentations alive, so their release lines come only after they
// are pruned, cleared by Quit, or the application goes.
struct OpenPresentations {
    std::vector<std::shared_ptr<RecordedPresentation>> list;

    void prune()
    {
        std::erase_if(list, [](const auto& presentation) { return !presentation->open; });
    }
};

class RecordedPresentations : public AutomationPresentations, Recorded {
public:
    RecordedPresentations(Server server, std::shared_ptr<OpenPresentations> open)
        : Recorded(std::move(server), QStringLiteral("Presentations")), open_(std::move(open))
    {
    }

    std::shared_ptr<AutomationPresentation> Open(const QString& fileName) override
    {
        note(QStringLiteral("Open ") + fileName);
        // The hook runs before the unopenable check and before the file joins the list, so it also
        // sees opens that then fail.
        if (server_->onOpen)
            server_->onOpen(fileName);
        if (server_->unopenable.contains(fileName))
            throw Failure(failure::NotAPresentation, "The file \"" + fileName.toStdString() + "\" cannot be opened.");
        auto presentation = std::make_shared<RecordedPresentation>(server_, fileName);
        open_->list.push_back(presentation);
        return presentation;
    }

private:
    std::shared_ptr<OpenPresentations> open_;
};

class RecordedApplication : public AutomationApplication, Recorded {
public:
    explicit RecordedApplication(Server server) : Recorded(std::move(server), QStringLiteral("Application")) {}

    QString Name() override
    {
        note(QStringLiteral("Name"));
        // With instanceName empty, a default server answers "Recorder".
        return server_->instanceName.isEmpty() ? server_->applicationName() : server_->instanceName;
    }
    void Visible(bool visible) override
    {
        note(visible ? QStringLiteral("Visible true") : QStringLiteral("Visible false"));
    }
    std::shared_ptr<AutomationPresentations> Presentations() override
    {
        note(QStringLiteral("Presentations"));
        // Each call makes a new collection sharing open_, so a file opened through any of them is
        // seen by ActivePresentation.
        return std::make_shared<RecordedPresentations>(server_, open_);
    }
    std::shared_ptr<AutomationPresentation> ActivePresentation() override
    {
        note(QStringLiteral("ActivePresentation"));
        // Pruning first makes a list of only closed presentations count as empty, which throws
        // ObjectNotSet.
        open_->prune();
        if (open_->list.empty())
            throw Failure(failure::ObjectNotSet, "No presentation is open.");
        // The newest presentation still open.
        return open_->list.back();
    }
    void Quit() override
    {
        note(QStringLiteral("Quit"));
        // Callers still holding a presentation see it closed; clearing the list drops the list's
        // references.
        for (const auto& presentation : open_->list)
            presentation->open = false;
        open_->list.clear();
    }

private:
    std::shared_ptr<OpenPresentations> open_ = std::make_shared<OpenPresentations>();
};

}  // namespace

std::shared_ptr<AutomationApplication> RecordingAutomationServer::start()
{
    log << QStringLiteral("start");
    if (startFails)
        throw Failure(failure::CannotCreateObject, "");
    // shared_from_this needs the server already owned by a shared_ptr; otherwise it throws
    // std::bad_weak_ptr.
    return std::make_shared<RecordedApplication>(shared_from_this());
}

}  // namespace veltrano::platform
