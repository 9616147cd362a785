#pragma once

#include "engine/Presentation.h"

#include <memory>
#include <string>
#include <vector>

namespace veltrano::engine {

class Application;

// The presentations open in one Application.
class Presentations {
public:
    explicit Presentations(const Application& application) : application_(application) {}

    // Opens the file; it becomes the active presentation.
    std::shared_ptr<Presentation> Open(const std::string& fileName);
    int Count();

private:
    friend class Application;
    void prune();

    const Application& application_;
    std::vector<std::shared_ptr<Presentation>> open_;
};

// The engine as the presentation program's application object.
class Application {
public:
    // The default member: the name the running check reads.
    static constexpr const char* applicationName = "Veltrano";

    Application() : presentations_(*this) {}

    std::string Name() const;
    bool Visible() const;
    // The engine has no window; the value is kept and read back.
    void Visible(bool visible);

    engine::Presentations& Presentations();
    // The presentation opened last that is still open.
    std::shared_ptr<Presentation> ActivePresentation();

    // Closes every open presentation without saving; afterwards every member fails with 91.
    void Quit();

    void requireRunning() const;

private:
    engine::Presentations presentations_;
    bool visible_ = false;
    bool quit_ = false;
};

}  // namespace veltrano::engine
