#pragma once

#include "app/Form1.h"
#include "support/MemorySettingsStore.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace veltrano::app::testing {

// The main window over the platform's doubles, loaded and shown, so that its controls have places
// on the screen.
struct ShownWindow {
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    platform::RecordingAutomation automation;
    Form1 form{Services{prompts, shell, settings, automation.registry}};

    ShownWindow()
    {
        EXPECT_TRUE(form.Form_Load());
        form.show();
        QCoreApplication::processEvents();
    }
};

}  // namespace veltrano::app::testing
