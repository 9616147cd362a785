#include "app/Form1.h"
#include "procedures/NumberedProcedure.h"
#include "procedures/ProgramEnd.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

// A long procedure that lets pending messages run, as the rotation run does once per file.
TEST(Close, ClosingTheWindowDuringAPauseEndsTheProgramAtOnce)
{
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    platform::RecordingAutomation automation;
    Form1 form{Services{prompts, shell, settings, automation.registry}};
    ASSERT_TRUE(form.Form_Load());
    form.show();

    QStringList ran;
    procedures::runEventProcedure(prompts, [&] {
        procedures::runNumberedProcedure({{100,
                                      [&] {
                                          ran << "100";
                                          // The user closes the window, then clicks Help, while the pause runs.
                                          QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
                                          QMetaObject::invokeMethod(form.PushButton2, &QPushButton::click,
                                                                    Qt::QueuedConnection);
                                          procedures::letPendingMessagesRun();
                                          ran << "100 after the pause";
                                      }},
                                     {102, [&] { ran << "102"; }}},
                                    prompts, QStringLiteral("in Pivarel2021/08/31.Form1.PushButton7_Click "));
        ran << "after the procedure";
    });

    EXPECT_EQ(ran, QStringList{"100"});
    EXPECT_TRUE(prompts.asked().empty()) << "no report, no help note";
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(procedures::programEnding());

    // Nothing runs any more, and a later pause unwinds at once.
    form.PushButton2->click();
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_THROW(procedures::letPendingMessagesRun(), procedures::ProgramEnding);
}

}  // namespace
}  // namespace veltrano::app
