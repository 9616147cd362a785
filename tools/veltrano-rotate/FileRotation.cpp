#include "FileRotation.h"

#include "common/CurrentFailure.h"
#include "engine/Application.h"
#include "engine/EngineFailure.h"
#include "engine/PageSetup.h"

#include <exception>
#include <functional>

namespace veltrano::rotate {

using engine::PageSetup;

Outcome outcomeOf(const Failure& failure)
{
    namespace f = failure;
    switch (failure.number()) {
    case f::NotAPresentation:
    case f::UnsupportedFormat:
    case f::PasswordProtected:
    case f::TooLarge:
    case f::ProtectedAgainstChanges:
    case f::DigitallySigned:
        return Outcome::Refused;
    default:
        return Outcome::Failed;
    }
}

namespace {

PageState stateOf(const PageSetup& pageSetup)
{
    return {pageSetup.SlideWidth(), pageSetup.SlideHeight(), pageSetup.SlideOrientation(),
            pageSetup.NotesOrientation()};
}

// Runs the steps of one file as the batch run does: a failure is kept (the first one counts)
// and the remaining steps still run, so the file is closed and the application quit whatever
// happened. Anything unexpected is kept against this file too, so the next files get their turn.
class Steps {
public:
    explicit Steps(const std::string& path) : path_(path) {}

    void run(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const Failure& failure) {
            keep(failure);
        } catch (const std::exception&) {
            keep(namingTheFile(failureOfCurrentException()));
        }
    }

    const std::optional<Failure>& failure() const { return failure_; }

private:
    // An exception that is no Failure says nothing of the file it happened to.
    Failure namingTheFile(const Failure& unexpected) const
    {
        const std::string file = "The file " + engine::quoted(path_);
        if (unexpected.number() == failure::OutOfMemory)
            return Failure(unexpected.number(), file + " needs more memory than is available.");
        return Failure(unexpected.number(), file + " could not be handled: " + unexpected.description());
    }

    void keep(const Failure& failure)
    {
        if (!failure_)
            failure_ = failure;
    }

    const std::string& path_;
    std::optional<Failure> failure_;
};

}  // namespace

FileResult rotateFile(const std::string& path, const engine::PageSize& slideSize, int slideOrientation, bool dryRun)
{
    FileResult result;
    result.path = path;
    engine::Application application;
    Steps steps(path);
    bool writes = false;
    std::shared_ptr<engine::Presentation> presentation;
    steps.run([&] {
        application.Visible(true);
        application.Presentations().Open(path);
        presentation = application.ActivePresentation();
    });
    if (presentation) {
        steps.run([&] {
            const std::shared_ptr<PageSetup> pageSetup = presentation->PageSetup();
            result.before = stateOf(*pageSetup);
            engine::applyRunPageSetup(*pageSetup, slideOrientation, slideSize);
            // Read before Save: reading after it would open the saved file again.
            result.after = stateOf(*pageSetup);
            const auto preview = presentation->previewSave();
            writes = preview.writes;
            if (dryRun && preview.refusal)
                throw *preview.refusal;
            if (!dryRun)
                presentation->Save();
        });
        steps.run([&] { presentation->Close(); });
    }
    steps.run([&] { application.Quit(); });
    if (steps.failure()) {
        result.failure = steps.failure();
        result.outcome = outcomeOf(*result.failure);
        result.after.reset();
    } else {
        result.outcome = writes ? Outcome::Reoriented : Outcome::AlreadyAsAsked;
    }
    return result;
}

}  // namespace veltrano::rotate
