#include "app/Form1.h"
#include "app/ProgramEnd.h"
#include "platform/testing/MemorySettingsStore.h"
#include "platform/testing/RecordingShell.h"
#include "platform/testing/ScriptedPrompts.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

TEST(StartUpEnd, WhenTheCheckEndsTheProgramTheWindowIsNeverShown)
{
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    Form1 form{Services{prompts, shell, settings}};
    StartUpSteps steps;
    steps.checkPowerPointInstalled = [&prompts] {
        prompts.messageBox(QStringLiteral("not installed"), 0, QStringLiteral("Veltrano"));
        endProgram();
    };
    form.setStartUpSteps(steps);

    EXPECT_FALSE(form.Form_Load());
    EXPECT_TRUE(programEnding());
    const auto shown = prompts.messages();
    ASSERT_EQ(shown.size(), 1u) << "only the check's own message, no error report";
    EXPECT_EQ(shown[0].text, "not installed");
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace veltrano::app
