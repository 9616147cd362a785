#pragma once

#include "app/Form1.h"
#include "platform/AutomationRegistry.h"
#include "platform/implementations/EngineAutomationServer.h"
#include "procedures/ApplicationTitle.h"
#include "support/MemorySettingsStore.h"
#include "support/RecordingShell.h"

#include <QObject>
#include <QPair>
#include <QProgressBar>

#include <vector>

namespace veltrano::rotation::testing {

// The main window over the real engine, with the prompts the test chooses, recording what the
// progress bar shows whenever the run lets the window repaint.
struct EngineWindow {
    explicit EngineWindow(platform::Prompts& prompts) : form{app::Services{prompts, shell, settings, automation}}
    {
        procedures::setApplicationTitle(procedures::ProductTitle);
        automation.registerServer(platform::PowerPointIdentifier, std::make_shared<platform::EngineAutomationServer>());
        // A new value is set just before the text; the pause after them is when the window shows both.
        QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, &form, [this] {
            QMetaObject::invokeMethod(
                &form, [this] { shown.push_back({form.ProgressBar1->value(), form.ProgressBar1->text()}); },
                Qt::QueuedConnection);
        });
    }

    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    platform::AutomationRegistry automation;
    app::Form1 form;
    std::vector<QPair<int, QString>> shown;
};

}  // namespace veltrano::rotation::testing
