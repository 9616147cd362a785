#include "procedures/ErrorReport.h"
#include "rotation/BatchRotationRun.h"
#include "rotation/BatchRotationRun.h"
#include "rotation/PowerPoint1.h"

#include "RunWindow.h"
#include "support/QtPrinting.h"

#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace veltrano::rotation {
namespace {

using testing::RunWindow;

// The calls one file gets when all goes well, and the references released where the run lets go.
QStringList callsForOneFile(const QString& path, int slideOrientation)
{
    return {"start", "Visible true", "Presentations", "Open " + path, "release Presentations",
            "ActivePresentation", "PageSetup", "SlideSize 1", "FirstSlideNumber 1",
            QStringLiteral("SlideOrientation %1").arg(slideOrientation), "NotesOrientation 2", "release PageSetup",
            "Save", "Close", "Quit", "release Presentation", "release Application"};
}

TEST(BatchRotation, EachFileGetsTheOnScreenPageSetUpInTheChosenOrientation)
{
    const struct {
        const char* choice;
        int slideOrientation;
    } cases[] = {{"Option1", Portrait}, {"Option2", Landscape}};
    for (const auto& c : cases) {
        RunWindow window;
        window.form.findChild<QRadioButton*>(c.choice)->setChecked(true);
        window.add({"/decks/one.pptx", "/decks/two.odp"});

        window.form.PushButton7->click();

        EXPECT_EQ(window.log, callsForOneFile("/decks/one.pptx", c.slideOrientation)
                                  + callsForOneFile("/decks/two.odp", c.slideOrientation))
            << c.choice;
        ASSERT_EQ(window.prompts.messages().size(), 1u);
        EXPECT_EQ(window.prompts.messages()[0].text, "Done.");
        EXPECT_EQ(window.prompts.messages()[0].style, 0);
        EXPECT_EQ(window.prompts.messages()[0].caption, "Veltrano");
        EXPECT_EQ(window.form.ProgressBar1->value(), 0);
        EXPECT_EQ(window.form.ProgressBar1->text(), "Progress Bar");
        EXPECT_EQ(window.form.mousePointer(), 0);
        EXPECT_FALSE(window.form.RotationRunning());
    }
}

TEST(BatchRotation, ShowsTheShareDoneAndTheFileNameBeforeEachFileOpens)
{
    RunWindow window;
    window.add({"/decks/one.pptx", "plain name.pptx", "/decks/50%p of 100%.pptx"});

    window.form.PushButton7->click();

    ASSERT_EQ(window.seen.size(), 3u);
    const struct {
        int progress;
        const char* status;
    } expected[] = {
        {33, "Processing: one.pptx"},
        {66, "Processing: plain name.pptx"},
        {100, "Processing: 50%p of 100%.pptx"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(window.seen[i].progress, expected[i].progress) << i;
        EXPECT_EQ(window.seen[i].status, expected[i].status) << i;
        EXPECT_EQ(window.seen[i].pointer, 11) << i;
    }
}

TEST(BatchRotation, AnEmptyListIsToldAndNothingElseHappens)
{
    RunWindow window;
    window.form.setMousePointer(99);

    window.form.PushButton7->click();

    EXPECT_EQ(window.messages(), QStringList{"No files added."});
    EXPECT_EQ(window.prompts.messages()[0].style, 0);
    EXPECT_TRUE(window.log.isEmpty());
    EXPECT_EQ(window.form.mousePointer(), 99);
    EXPECT_EQ(window.form.ProgressBar1->text(), "Progress Bar");
    EXPECT_FALSE(window.form.RotationRunning());
}

TEST(BatchRotation, ARunningProgramIsAskedAboutOnceAndNoTouchesNothing)
{
    const struct {
        int answer;
        bool runs;
    } cases[] = {{platform::AnswerNo, false}, {platform::AnswerYes, true}};
    for (const auto& c : cases) {
        RunWindow window;
        window.add({"/decks/one.pptx", "/decks/two.pptx"});
        auto usersInstance = window.automation.registry.createObject(platform::PowerPointIdentifier);
        window.log.clear();
        window.prompts.scriptMessageAnswer(c.answer);

        window.form.PushButton7->click();

        QStringList expectedMessages{PowerPointMayBeOpenText};
        if (c.runs)
            expectedMessages << "Done.";
        EXPECT_EQ(window.messages(), expectedMessages) << c.answer;
        EXPECT_EQ(window.prompts.messages()[0].style, 4);
        EXPECT_EQ(window.prompts.messages()[0].caption, "Veltrano");
        if (!c.runs) {
            EXPECT_EQ(window.log, QStringList{"Name"});
            EXPECT_EQ(window.form.ProgressBar1->text(), "Progress Bar");
            EXPECT_EQ(window.form.mousePointer(), 0);
        } else {
            // The first file works in the program that was running and quits it.
            EXPECT_EQ(window.log.mid(0, 3), (QStringList{"Name", "Visible true", "Presentations"}));
            EXPECT_EQ(window.log.count("start"), 1) << "only the second file starts the program";
            EXPECT_EQ(window.log.count("Save"), 2);
        }
        EXPECT_FALSE(window.form.RotationRunning());
    }
}

TEST(BatchRotation, AFileThatCannotBeOpenedGetsTenReportsAndTheNextFileIsDone)
{
    RunWindow window;
    window.add({"/decks/notes.txt", "/decks/good.pptx"});
    window.automation.server->unopenable = {"/decks/notes.txt"};

    window.form.PushButton7->click();

    const QString notSet = "Object variable or With block variable not set";
    QStringList expected{procedures::errorReportText(rotation::LocationStartRotating, 120,
                                                     "The file \"/decks/notes.txt\" cannot be opened.")};
    for (const int number : {122, 124, 126, 128, 130, 132, 134, 136, 138})
        expected << procedures::errorReportText(rotation::LocationStartRotating, number, notSet);
    expected << "Done.";
    EXPECT_EQ(window.messages(), expected);
    // Nothing is quit for the failed file; the references taken end its program instance.
    EXPECT_EQ(window.log.mid(0, 6), (QStringList{"start", "Visible true", "Presentations", "Open /decks/notes.txt",
                                                 "release Presentations", "release Application"}));
    EXPECT_EQ(window.log.mid(6), callsForOneFile("/decks/good.pptx", Landscape));
}

TEST(BatchRotation, AFileThatCannotBeSavedIsReportedOnceAndStillClosed)
{
    RunWindow window;
    window.add({"/decks/locked.pptx", "/decks/good.pptx"});
    window.automation.server->unsavable = {"/decks/locked.pptx"};

    window.form.PushButton7->click();

    EXPECT_EQ(window.messages(),
              (QStringList{procedures::errorReportText(rotation::LocationStartRotating, 134,
                                                       "The file \"/decks/locked.pptx\" cannot be saved."),
                           "Done."}));
    EXPECT_EQ(window.log, callsForOneFile("/decks/locked.pptx", Landscape) + callsForOneFile("/decks/good.pptx", Landscape));
}

// Clicks and additions that arrive while the run lets the window work between files.
TEST(BatchRotation, DuringARunASecondStartIsRefusedAndAddedFilesWaitForTheNextRun)
{
    RunWindow window;
    window.add({"/decks/one.pptx", "/decks/two.pptx"});
    // Both wait for the first pause of the run, after the first file's share is shown.
    QMetaObject::invokeMethod(window.form.PushButton7, &QPushButton::click, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&window.form, [&] { window.add({"/decks/three.pptx"}); }, Qt::QueuedConnection);

    window.form.PushButton7->click();

    EXPECT_EQ(window.log.count("Save"), 2) << window.log.join(", ").toStdString();
    EXPECT_FALSE(window.log.contains("Open /decks/three.pptx"));
    EXPECT_EQ(window.messages(), QStringList{"Done."});
    ASSERT_EQ(window.seen.size(), 2u);
    EXPECT_EQ(window.seen[0].progress, 50);
    EXPECT_EQ(window.seen[1].progress, 66) << "the share counts the list as it is now";
    EXPECT_FALSE(window.form.RotationRunning());
    EXPECT_EQ(window.form.fileList().count(), 3);
}

}  // namespace
}  // namespace veltrano::rotation
