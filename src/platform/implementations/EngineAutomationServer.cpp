/*
 * Adapts the engine's application, presentation and page-setup objects to the automation
 * interfaces, so code written against those interfaces drives the engine directly. start creates
 * one EngineApplication, which owns its own engine::Application. Presentations, ActivePresentation
 * and PageSetup each build a new adapter around the engine object they reach. Each adapter holds a
 * shared_ptr to its engine object, so the engine object lives at least as long as the wrapper.
 * Calls pass straight through, except where a string must be turned between QString and
 * std::string or a slide size must be parsed.
 */
#include "platform/implementations/EngineAutomationServer.h"

#include "engine/Application.h"
#include "engine/PageSetup.h"
#include "engine/Presentation.h"
#include "engine/SlideSizes.h"

#include <QFile>

namespace veltrano::platform {

namespace {

class EnginePageSetup : public AutomationPageSetup {
public:
    explicit EnginePageSetup(std::shared_ptr<engine::PageSetup> pageSetup) : pageSetup_(std::move(pageSetup)) {}

    void SlideSize(int value) override { pageSetup_->SlideSize(value); }
    void setSlideSize(const QString& size) override
    {
        // The text is parsed by the engine's parseSlideSize before it reaches the page setup;
        // SlideSize above takes a numeric value instead.
        pageSetup_->setSlideSize(engine::parseSlideSize(size.toStdString()));
    }
    void FirstSlideNumber(int value) override { pageSetup_->FirstSlideNumber(value); }
    void SlideOrientation(int value) override { pageSetup_->SlideOrientation(value); }
    void NotesOrientation(int value) override { pageSetup_->NotesOrientation(value); }

private:
    std::shared_ptr<engine::PageSetup> pageSetup_;
};

class EnginePresentation : public AutomationPresentation {
public:
    explicit EnginePresentation(std::shared_ptr<engine::Presentation> presentation)
        : presentation_(std::move(presentation))
    {
    }

    std::shared_ptr<AutomationPageSetup> PageSetup() override
    {
        // Every call builds a new adapter, so two calls give two distinct wrappers around what the
        // engine returns.
        return std::make_shared<EnginePageSetup>(presentation_->PageSetup());
    }
    void Save() override { presentation_->Save(); }
    void Close() override { presentation_->Close(); }

private:
    std::shared_ptr<engine::Presentation> presentation_;
};

class EnginePresentations : public AutomationPresentations {
public:
    explicit EnginePresentations(std::shared_ptr<engine::Application> application)
        : application_(std::move(application))
    {
    }

    std::shared_ptr<AutomationPresentation> Open(const QString& fileName) override
    {
        // The file system's own bytes for the name, so names that are not UTF-8 still open.
        const QByteArray name = QFile::encodeName(fileName);
        // The byte count is passed along with the pointer, so the std::string takes exactly the
        // encoded bytes rather than stopping at the first zero byte.
        return std::make_shared<EnginePresentation>(
            application_->Presentations().Open(std::string(name.constData(), name.size())));
    }

private:
    std::shared_ptr<engine::Application> application_;
};

class EngineApplication : public AutomationApplication {
public:
    QString Name() override { return QString::fromStdString(application_->Name()); }
    void Visible(bool visible) override { application_->Visible(visible); }
    std::shared_ptr<AutomationPresentations> Presentations() override
    {
        // requireRunning is called before the collection is created, so whatever it enforces holds
        // before any Open. The collection shares this application's pointer, so the presentations
        // it opens belong to this engine instance.
        application_->requireRunning();
        return std::make_shared<EnginePresentations>(application_);
    }
    std::shared_ptr<AutomationPresentation> ActivePresentation() override
    {
        return std::make_shared<EnginePresentation>(application_->ActivePresentation());
    }
    void Quit() override { application_->Quit(); }

private:
    // Each EngineApplication creates its own engine::Application when it is constructed, so every
    // call to start gives a separate engine instance.
    std::shared_ptr<engine::Application> application_ = std::make_shared<engine::Application>();
};

}  // namespace

QString EngineAutomationServer::applicationName() const
{
    // The name is the engine's static applicationName, read as Latin-1.
    return QString::fromLatin1(engine::Application::applicationName);
}

std::shared_ptr<AutomationApplication> EngineAutomationServer::start()
{
    return std::make_shared<EngineApplication>();
}

}  // namespace veltrano::platform
