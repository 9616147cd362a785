#include "engine/Presentation.h"

#include "engine/EngineFailure.h"
#include "engine/package/AtomicWriter.h"
#include "engine/package/SourceFile.h"

#include <filesystem>

namespace veltrano::engine {

Presentation::Presentation(const std::string& fileName)
    : fileName_(fileName),
      fullName_(fileName.empty() ? fileName : std::filesystem::absolute(fileName).lexically_normal().string()),
      deck_(openDeck(fileName)),
      pending_(deck_->layout()),
      pageSetup_(pending_, [this] { deck(); })
{
    rememberFileState();
}

void Presentation::rememberFileState()
{
    struct stat state {};
    fileState_ = ::stat(fileName_.c_str(), &state) == 0 ? std::optional(state) : std::nullopt;
}

void Presentation::requireOpen() const
{
    if (!open_)
        throw Failure(failure::ObjectNotSet,
                      "The presentation " + quoted(fileName_) + " was closed; it must be opened again before use.");
}

Deck& Presentation::deck()
{
    requireOpen();
    if (!deck_) {
        struct stat now {};
        const bool asLeft = fileState_ && ::stat(fileName_.c_str(), &now) == 0 && sameFileState(now, *fileState_);
        changedBehindOurBack_ = changedBehindOurBack_ || !asLeft;
        deck_ = openDeck(fileName_);
        // After a failed Save the settings asked for still wait to be saved.
        if (!saveFailed_)
            pending_ = deck_->layout();
        saveFailed_ = false;
    }
    return *deck_;
}

std::shared_ptr<PageSetup> Presentation::PageSetup()
{
    requireOpen();
    return std::shared_ptr<engine::PageSetup>(shared_from_this(), &pageSetup_);
}

void Presentation::Save()
{
    Deck& current = deck();
    const PageLayout wanted = current.asStored(pending_);
    if (wanted == current.layout())
        return;
    if (auto refusal = refusalBeforeWriting(current))
        throw *refusal;
    try {
        current.save(wanted);
    } catch (...) {
        // The deck may have mapped its content in memory before the failure; the next attempt
        // starts again from the file, which is as it was, so nothing is mapped twice.
        deck_.reset();
        saveFailed_ = true;
        throw;
    }
    // The saved file is now the one to work on: a later Save maps from the size saved here. It
    // is opened again only when the presentation is used again (a batch run closes it instead);
    // a change by another program in between is refused then, as if it had stayed open.
    deck_.reset();
    rememberFileState();
}

std::optional<Failure> Presentation::refusalBeforeWriting(const Deck& current) const
{
    if (auto refusal = current.whyUnchangeable())
        return refusal;
    if (changedBehindOurBack_)
        return changedByAnotherProgram(fileName_);
    return std::nullopt;
}

Presentation::SavePreview Presentation::previewSave()
{
    Deck& current = deck();
    if (current.asStored(pending_) == current.layout())
        return {};
    if (auto refusal = refusalBeforeWriting(current))
        return {true, refusal};
    // Save checks this in the package layer, just before it writes.
    try {
        requireWritable(SourceFile(fileName_));
    } catch (const Failure& failure) {
        return {true, failure};
    }
    return {true, std::nullopt};
}

void Presentation::Close()
{
    requireOpen();
    open_ = false;
    deck_.reset();
}

const std::string& Presentation::FullName() const
{
    requireOpen();
    return fullName_;
}

}  // namespace veltrano::engine
