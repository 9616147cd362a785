#pragma once

#include "app/Form1.h"
#include "procedures/ApplicationTitle.h"
#include "support/MemorySettingsStore.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QProgressBar>

namespace veltrano::rotation::testing {

// What the window showed when the presentation program was asked to open a file.
struct SeenAtOpen {
    int progress;
    QString status;
    int pointer;
};

// The main window with scripted prompts and the recording presentation program, and what it showed
// at each Open.
struct RunWindow {
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    platform::RecordingAutomation automation;
    app::Form1 form{app::Services{prompts, shell, settings, automation.registry}};
    QStringList& log = automation.server->log;
    std::vector<SeenAtOpen> seen;

    RunWindow()
    {
        procedures::setApplicationTitle(procedures::ProductTitle);
        automation.server->onOpen = [this](const QString&) {
            seen.push_back({form.ProgressBar1->value(), form.ProgressBar1->text(), form.mousePointer()});
        };
    }

    void add(const QStringList& paths)
    {
        for (const QString& path : paths)
            form.fileList().AppendPath(path);
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto& asked : prompts.messages())
            texts << asked.text;
        return texts;
    }
};

}  // namespace veltrano::rotation::testing
