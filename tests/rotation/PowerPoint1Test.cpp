/*
 * Tests the checks around the presentation program: whether a registered server has a running
 * instance, the warning that asks before a run, and opening a presentation. RecordingAutomation's
 * server logs each call it gets, so the tests compare that log with the exact calls and releases
 * expected, including after an open fails.
 */
#include "common/Failure.h"
#include "procedures/ApplicationTitle.h"
#include "rotation/PowerPoint1.h"
#include "support/RecordingAutomationServer.h"
#include "support/ScriptedPrompts.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veltrano::rotation {
namespace {

using platform::PowerPointIdentifier;
using platform::RecordingAutomation;

TEST(PowerPointRunning, OnlyARunningInstanceWithTheRegisteredServersNameCounts)
{
    const struct {
        const char* what;
        bool registered;
        bool running;
        const char* instanceName;  // empty: the server's own name
        bool expected;
    } cases[] = {
        {"no server", false, false, "", false},
        {"not running", true, false, "", false},
        {"running", true, true, "", true},
        {"running under another name", true, true, "Microsoft PowerPoint", false},
        {"a name that differs in case", true, true, "recorder", false},
    };
    for (const auto& c : cases) {
        RecordingAutomation automation;
        platform::AutomationRegistry empty;
        // Cases without a server look in an empty registry.
        platform::AutomationRegistry& registry = c.registered ? automation.registry : empty;
        automation.server->instanceName = c.instanceName;
        std::shared_ptr<platform::AutomationApplication> instance;
        // The instance is held in a local so it stays alive during the check.
        if (c.running)
            instance = registry.createObject(PowerPointIdentifier);
        // Calls made to set up the case are cleared, so the log shows only what the check itself
        // did.
        automation.server->log.clear();

        // The last case shows that a name differing only in letter case does not count, so the
        // name comparison is exact.
        EXPECT_EQ(IsPowerPointRunning(registry), c.expected) << c.what;
        EXPECT_FALSE(automation.server->log.contains("start")) << c.what << ": the check never starts one";
    }
}

TEST(PowerPointRunning, TheWarningAsksOnceAndOnlyYesLetsTheRunStart)
{
    procedures::setApplicationTitle(procedures::ProductTitle);
    // The first break is a lone \r and the one before the question is \r\n\r\n; the text must
    // match exactly.
    const QString text = QString::fromLatin1(
        "PowerPoint may be open. It is recommended that you close PowerPoint first.\r"
        "Use Ctrl+Alt+Del > Task Manager > POWERPNT.EXE if necessary.\r\n\r\nWould you like to proceed anyway?");
    // No question is asked when nothing runs; when an instance runs, one question is asked and
    // only No makes the function refuse.
    const struct {
        bool running;
        int answer;
        bool refuses;
        int questions;
    } cases[] = {
        {false, platform::AnswerNo, false, 0},
        {true, platform::AnswerYes, false, 1},
        {true, platform::AnswerNo, true, 1},
    };
    for (const auto& c : cases) {
        RecordingAutomation automation;
        platform::ScriptedPrompts prompts;
        prompts.scriptMessageAnswer(c.answer);
        std::shared_ptr<platform::AutomationApplication> instance;
        if (c.running)
            instance = automation.registry.createObject(PowerPointIdentifier);

        EXPECT_EQ(WarnIfPowerPointOpen(automation.registry, prompts), c.refuses);
        ASSERT_EQ(prompts.messages().size(), std::size_t(c.questions));
        if (c.questions) {
            EXPECT_EQ(prompts.messages()[0].text, text);
            // The style and caption are pinned as passed, the caption being the title set at the
            // start of the test.
            EXPECT_EQ(prompts.messages()[0].style, 4);
            EXPECT_EQ(prompts.messages()[0].caption, "Veltrano");
        }
    }
}

TEST(OpenPresentation, StartsShowsAndOpensInOneInstanceThatHoldsThePresentation)
{
    RecordingAutomation automation;

    const auto application = OpenPresentation(automation.registry, "/decks/a b.pptx");

    // One start, made visible before the open; the Presentations object is released right after
    // Open, and the path with a space is passed unchanged.
    EXPECT_EQ(automation.server->log,
              (QStringList{"start", "Visible true", "Presentations", "Open /decks/a b.pptx", "release Presentations"}));
    // The instance returned is the one now registered under the identifier.
    EXPECT_EQ(application, automation.registry.getObject(PowerPointIdentifier));
    EXPECT_NO_THROW(application->ActivePresentation()->Save());
}

TEST(OpenPresentation, AFileThatCannotBeOpenedReturnsNothingAndQuitsNothing)
{
    RecordingAutomation automation;
    automation.server->unopenable = {"/decks/broken.pptx"};

    try {
        OpenPresentation(automation.registry, "/decks/broken.pptx");
        ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
        // A file the server cannot open comes back as a Failure with number 31001.
        EXPECT_EQ(failure.number(), 31001);
    }
    // After the failed open the Application is released as well, and no other call is made to it.
    EXPECT_EQ(automation.server->log, (QStringList{"start", "Visible true", "Presentations", "Open /decks/broken.pptx",
                                                   "release Presentations", "release Application"}));
}

}  // namespace
}  // namespace veltrano::rotation
