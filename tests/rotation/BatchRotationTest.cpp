#include "rotation/BatchRotationRun.h"

#include "common/Failure.h"
#include "filelist/FileList.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ErrorReport.h"
#include "rotation/PowerPoint1.h"
#include "rotation/RunDisplay.h"
#include "support/QtPrinting.h"
#include "support/RecordingAutomationServer.h"
#include "support/ScriptedPrompts.h"

#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace veltrano::rotation {
namespace {

// The progress bar and the pointer as a window would show them.
struct ShownDisplay : RunDisplay {
    int progress = 0;
    QString text = QStringLiteral("Progress Bar");
    int pointer = 0;
    int changes = 0;

    void setProgressValue(int value) override
    {
        progress = value;
        ++changes;
    }
    void setProgressText(const QString& shown) override
    {
        text = shown;
        ++changes;
    }
    void setMousePointer(int shown) override
    {
        pointer = shown;
        ++changes;
    }
};

// What the display showed when the presentation program was asked to open a file.
struct SeenAtOpen {
    int progress;
    QString text;
    int pointer;
};

// The run over a list, a recording presentation program and scripted prompts.
struct RunFixture {
    QTreeWidget widget;
    filelist::FileList list{widget};
    ShownDisplay display;
    platform::ScriptedPrompts prompts;
    platform::RecordingAutomation automation;
    BatchRotationRun run{list, display, prompts, automation.registry};
    std::vector<SeenAtOpen> seen;

    RunFixture()
    {
        procedures::setApplicationTitle(procedures::ProductTitle);
        automation.server->onOpen = [this](const QString&) {
            seen.push_back({display.progress, display.text, display.pointer});
        };
    }

    void add(const QStringList& paths)
    {
        for (const QString& path : paths)
            list.AppendPath(path);
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const auto& asked : prompts.messages())
            texts << asked.text;
        return texts;
    }

    // The calls whose order the run fixes: each Open, the four page set-up writes, Save, Close, Quit.
    QStringList orderedCalls() const
    {
        QStringList calls;
        for (const QString& call : automation.server->log) {
            for (const char* name : {"Open ", "SlideSize ", "FirstSlideNumber ", "SlideOrientation ",
                                     "NotesOrientation ", "Save", "Close", "Quit"}) {
                if (call.startsWith(QLatin1String(name)))
                    calls << call;
            }
        }
        return calls;
    }

    // No program instance is left running for the next run to find.
    bool programLeftRunning()
    {
        try {
            automation.registry.getObject(platform::PowerPointIdentifier);
            return true;
        } catch (const Failure&) {
            return false;
        }
    }
};

QStringList callsForOneFile(const QString& path, int slideOrientation)
{
    return {"Open " + path,
            "SlideSize 1",
            "FirstSlideNumber 1",
            QStringLiteral("SlideOrientation %1").arg(slideOrientation),
            "NotesOrientation 2",
            "Save",
            "Close",
            "Quit"};
}

TEST(BatchRotation, EachFileGetsTheOnScreenPageSetUpInTheChosenOrientationWithPortraitNotes)
{
    for (const SlideOrientation orientation : {Portrait, Landscape}) {
        RunFixture fixture;
        fixture.add({"/decks/one.pptx", "/decks/two.odp"});

        fixture.run.PushButton7_Click(orientation);

        EXPECT_EQ(fixture.orderedCalls(),
                  callsForOneFile("/decks/one.pptx", orientation) + callsForOneFile("/decks/two.odp", orientation));
        ASSERT_EQ(fixture.prompts.messages().size(), 1u);
        EXPECT_EQ(fixture.prompts.messages()[0].text, "Done.");
        EXPECT_EQ(fixture.prompts.messages()[0].style, 0);
        EXPECT_EQ(fixture.prompts.messages()[0].caption, "Veltrano");
        EXPECT_EQ(fixture.display.progress, 0);
        EXPECT_EQ(fixture.display.text, "Progress Bar");
        EXPECT_EQ(fixture.display.pointer, 0);
        EXPECT_FALSE(fixture.run.RotationRunning());
        EXPECT_FALSE(fixture.programLeftRunning());
    }
}

TEST(BatchRotation, ShowsTheShareDoneAndTheFileNameBeforeEachFileOpens)
{
    RunFixture fixture;
    fixture.add({"/decks/one.pptx", "plain name.pptx", "/decks/50%p of 100%.pptx"});

    fixture.run.PushButton7_Click(Landscape);

    ASSERT_EQ(fixture.seen.size(), 3u);
    const struct {
        int progress;
        const char* text;
    } expected[] = {
        {33, "Processing: one.pptx"},
        {66, "Processing: plain name.pptx"},
        {100, "Processing: 50%p of 100%.pptx"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fixture.seen[i].progress, expected[i].progress) << i;
        EXPECT_EQ(fixture.seen[i].text, expected[i].text) << i;
        EXPECT_EQ(fixture.seen[i].pointer, 11) << i;
    }
}

TEST(BatchRotation, AnEmptyListIsToldAndNothingElseHappens)
{
    RunFixture fixture;

    fixture.run.PushButton7_Click(Landscape);

    EXPECT_EQ(fixture.messages(), QStringList{"No files added."});
    EXPECT_EQ(fixture.prompts.messages()[0].style, 0);
    EXPECT_TRUE(fixture.automation.server->log.isEmpty());
    EXPECT_EQ(fixture.display.changes, 0);
    EXPECT_FALSE(fixture.run.RotationRunning());
}

TEST(BatchRotation, ARunningProgramIsAskedAboutOnceAndNoTouchesNothing)
{
    const struct {
        int answer;
        bool runs;
    } cases[] = {{platform::AnswerNo, false}, {platform::AnswerYes, true}};
    for (const auto& c : cases) {
        RunFixture fixture;
        fixture.add({"/decks/one.pptx", "/decks/two.pptx"});
        auto usersInstance = fixture.automation.registry.createObject(platform::PowerPointIdentifier);
        fixture.automation.server->log.clear();
        fixture.prompts.scriptMessageAnswer(c.answer);

        fixture.run.PushButton7_Click(Landscape);

        QStringList expectedMessages{PowerPointMayBeOpenText};
        if (c.runs)
            expectedMessages << "Done.";
        EXPECT_EQ(fixture.messages(), expectedMessages) << c.answer;
        EXPECT_EQ(fixture.prompts.messages()[0].style, 4);
        EXPECT_EQ(fixture.prompts.messages()[0].caption, "Veltrano");
        if (!c.runs) {
            EXPECT_EQ(fixture.automation.server->log, QStringList{"Name"});
            EXPECT_EQ(fixture.display.changes, 0);
        } else {
            // The first file works in the program that was running and quits it; the second starts one.
            EXPECT_EQ(fixture.automation.server->log.count("start"), 1);
            EXPECT_EQ(fixture.orderedCalls(),
                      callsForOneFile("/decks/one.pptx", Landscape) + callsForOneFile("/decks/two.pptx", Landscape));
        }
        EXPECT_FALSE(fixture.run.RotationRunning());
    }
}

TEST(BatchRotation, AFileThatCannotBeOpenedGetsTenReportsAndTheNextFileIsDone)
{
    RunFixture fixture;
    fixture.add({"/decks/notes.txt", "/decks/good.pptx"});
    fixture.automation.server->unopenable = {"/decks/notes.txt"};

    fixture.run.PushButton7_Click(Landscape);

    const QString notSet = "Object variable or With block variable not set";
    QStringList expected{procedures::errorReportText(LocationStartRotating, 120,
                                                     "The file \"/decks/notes.txt\" cannot be opened.")};
    for (const int number : {122, 124, 126, 128, 130, 132, 134, 136, 138})
        expected << procedures::errorReportText(LocationStartRotating, number, notSet);
    expected << "Done.";
    EXPECT_EQ(fixture.messages(), expected);
    // Nothing is quit for the failed file, yet no instance of it stays behind.
    EXPECT_EQ(fixture.orderedCalls(), QStringList{"Open /decks/notes.txt"} + callsForOneFile("/decks/good.pptx", Landscape));
    EXPECT_FALSE(fixture.programLeftRunning());
}

TEST(BatchRotation, AFileThatCannotBeSavedIsReportedOnceAndStillClosed)
{
    RunFixture fixture;
    fixture.add({"/decks/locked.pptx", "/decks/good.pptx"});
    fixture.automation.server->unsavable = {"/decks/locked.pptx"};

    fixture.run.PushButton7_Click(Landscape);

    EXPECT_EQ(fixture.messages(), (QStringList{procedures::errorReportText(LocationStartRotating, 134,
                                                                       "The file \"/decks/locked.pptx\" cannot be saved."),
                                           "Done."}));
    EXPECT_EQ(fixture.orderedCalls(),
              callsForOneFile("/decks/locked.pptx", Landscape) + callsForOneFile("/decks/good.pptx", Landscape));
}

// Clicks and additions that arrive while the run lets pending messages run between files.
TEST(BatchRotation, DuringARunASecondStartIsRefusedAndAddedFilesWaitForTheNextRun)
{
    RunFixture fixture;
    fixture.add({"/decks/one.pptx", "/decks/two.pptx"});
    // Both wait for the first pause of the run, after the first file's share is shown.
    QTimer::singleShot(0, [&] { fixture.run.PushButton7_Click(Portrait); });
    QTimer::singleShot(0, [&] { fixture.add({"/decks/three.pptx"}); });

    fixture.run.PushButton7_Click(Landscape);

    EXPECT_EQ(fixture.automation.server->log.count("Save"), 2) << fixture.automation.server->log.join(", ").toStdString();
    EXPECT_FALSE(fixture.automation.server->log.contains("Open /decks/three.pptx"));
    EXPECT_FALSE(fixture.automation.server->log.contains("SlideOrientation 2")) << "the second start did nothing";
    EXPECT_EQ(fixture.messages(), QStringList{"Done."});
    ASSERT_EQ(fixture.seen.size(), 2u);
    EXPECT_EQ(fixture.seen[0].progress, 50);
    EXPECT_EQ(fixture.seen[1].progress, 66) << "the share counts the list as it is now";
    EXPECT_FALSE(fixture.run.RotationRunning());
    EXPECT_EQ(fixture.list.count(), 3);
}

}  // namespace
}  // namespace veltrano::rotation
