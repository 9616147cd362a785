#include "engine/Presentation.h"

#include "engine/EngineFailure.h"

#include <filesystem>

namespace veltrano::engine {

Presentation::Presentation(const std::string& fileName)
    : fileName_(fileName),
      fullName_(fileName.empty() ? fileName : std::filesystem::absolute(fileName).lexically_normal().string()),
      deck_(openDeck(fileName)),
      pending_(deck_->layout()),
      pageSetup_(pending_, [this] { requireOpen(); })
{
}

void Presentation::requireOpen() const
{
    if (!deck_)
        throw Failure(failure::ObjectNotSet,
                      "The presentation " + quoted(fileName_) + " was closed; it must be opened again before use.");
}

std::shared_ptr<PageSetup> Presentation::PageSetup()
{
    requireOpen();
    return std::shared_ptr<engine::PageSetup>(shared_from_this(), &pageSetup_);
}

void Presentation::Save()
{
    requireOpen();
    if (pending_ == deck_->layout())
        return;
    if (auto refusal = deck_->whyUnchangeable())
        throw *refusal;
    deck_->save(pending_);
    // The saved file is now the one to work on: a later Save maps from the size saved here.
    deck_ = openDeck(fileName_);
    pending_ = deck_->layout();
}

void Presentation::Close()
{
    requireOpen();
    deck_.reset();
}

const std::string& Presentation::FullName() const
{
    requireOpen();
    return fullName_;
}

}  // namespace veltrano::engine
