/*
 * Checks start-up over a bare AutomationRegistry. Form_Load must return false and mark the program
 * as ending. It must show only the installation message, with style 0 and the program's name as
 * caption, and leave the window hidden.
 */
#include "app/Form1.h"
#include "platform/AutomationRegistry.h"
#include "procedures/ProgramEnd.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

// No presentation program is registered: the real start-up check tells the user and ends.
TEST(StartUpEnd, WithoutThePresentationProgramTheWindowIsNeverShown)
{
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    // A plain registry instead of the recording double, so the start-up check finds nothing
    // registered.
    platform::AutomationRegistry automation;
    Form1 form{Services{prompts, shell, settings, automation}};

    EXPECT_FALSE(form.Form_Load());
    EXPECT_TRUE(procedures::programEnding());
    const auto shown = prompts.messages();
    ASSERT_EQ(shown.size(), 1u) << "only the check's own message, no error report";
    EXPECT_EQ(shown[0].text, "PowerPoint is not installed on this computer. You need to have it installed to use "
                             "this software without error.");
    EXPECT_EQ(shown[0].style, 0);
    EXPECT_EQ(shown[0].caption, "Veltrano");
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace veltrano::app
