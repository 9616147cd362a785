#pragma once

#include <QString>

#include <memory>

namespace veltrano::platform {

// The presentation program's object model, as far as the tool uses it, reached by automation.
// Every member may throw Failure with the program's own number and description. References are
// shared pointers: releasing one is resetting it.

class AutomationPageSetup {
public:
    virtual ~AutomationPageSetup() = default;
    virtual void SlideSize(int value) = 0;
    // Not an automation member: a page named as veltrano-rotate's --size names it ("16:9", "a4",
    // "25.4x19.05cm"), in the current orientation.
    virtual void setSlideSize(const QString& size) = 0;
    virtual void FirstSlideNumber(int value) = 0;
    virtual void SlideOrientation(int value) = 0;
    virtual void NotesOrientation(int value) = 0;
};

class AutomationPresentation {
public:
    virtual ~AutomationPresentation() = default;
    virtual std::shared_ptr<AutomationPageSetup> PageSetup() = 0;
    // In place: no new name, no other folder, no copy.
    virtual void Save() = 0;
    virtual void Close() = 0;
};

class AutomationPresentations {
public:
    virtual ~AutomationPresentations() = default;
    // Opens the file named by its full path; it becomes the application's active presentation.
    virtual std::shared_ptr<AutomationPresentation> Open(const QString& fileName) = 0;
};

class AutomationApplication {
public:
    virtual ~AutomationApplication() = default;
    // The default member: the application's name.
    virtual QString Name() = 0;
    virtual void Visible(bool visible) = 0;
    virtual std::shared_ptr<AutomationPresentations> Presentations() = 0;
    virtual std::shared_ptr<AutomationPresentation> ActivePresentation() = 0;
    // Ends this instance; afterwards the registry no longer hands it out.
    virtual void Quit() = 0;
};

// What registers under an identifier: the program that starts new application instances.
class AutomationServer {
public:
    virtual ~AutomationServer() = default;
    // The name every instance of this server reports as its default member.
    virtual QString applicationName() const = 0;
    virtual std::shared_ptr<AutomationApplication> start() = 0;
};

}  // namespace veltrano::platform
