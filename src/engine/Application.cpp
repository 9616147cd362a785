/*
 * Models the presentation program's application object. Each member first checks that Quit has not
 * run. The open list drops closed presentations lazily before each count or lookup, so the active
 * one is the last opened that is still open.
 */
#include "engine/Application.h"

#include "engine/EngineFailure.h"

#include <algorithm>

namespace veltrano::engine {

std::shared_ptr<Presentation> Presentations::Open(const std::string& fileName)
{
    application_.requireRunning();
    auto presentation = std::make_shared<Presentation>(fileName);
    // Pruning before the push stops presentations closed elsewhere from piling up; the new one
    // goes last, making it active.
    prune();
    open_.push_back(presentation);
    return presentation;
}

int Presentations::Count()
{
    application_.requireRunning();
    prune();
    return static_cast<int>(open_.size());
}

void Presentations::prune()
{
    open_.erase(std::remove_if(open_.begin(), open_.end(), [](const auto& p) { return !p->isOpen(); }), open_.end());
}

std::string Application::Name() const
{
    requireRunning();
    return applicationName;
}

bool Application::Visible() const
{
    requireRunning();
    return visible_;
}

void Application::Visible(bool visible)
{
    requireRunning();
    visible_ = visible;
}

Presentations& Application::Presentations()
{
    requireRunning();
    return presentations_;
}

std::shared_ptr<Presentation> Application::ActivePresentation()
{
    requireRunning();
    presentations_.prune();
    if (presentations_.open_.empty())
        throw Failure(failure::ObjectNotSet, "There is no active presentation: no presentation is open.");
    return presentations_.open_.back();
}

void Application::Quit()
{
    requireRunning();
    presentations_.prune();
    for (const auto& presentation : presentations_.open_)
        presentation->Close();
    // The list is emptied and quit_ set only after the closes, so any later member call, a second
    // Quit included, throws 91.
    presentations_.open_.clear();
    quit_ = true;
}

void Application::requireRunning() const
{
    if (quit_)
        throw Failure(failure::ObjectNotSet, "Veltrano's presentation engine was quit; start it again before use.");
}

}  // namespace veltrano::engine
