/*
 * Drives the main window over the real engine from adding files to the files saved on disk, using
 * scripted prompts or the real Qt dialogs. The tests check the slide and notes sizes on disk, what
 * the progress bar showed, the messages asked, the slide size kept for the next start, refused
 * files left untouched and read-only shipped samples rotated in the user's own copy. Each case
 * builds its decks in a fresh ScratchFolder.
 */
#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "EngineWindow.h"
#include "Scratch.h"
#include "support/QtPrinting.h"

#include "filelist/UserSamples.h"
#include "platform/implementations/QtPrompts.h"
#include "procedures/ErrorReport.h"
#include "rotation/BatchRotationRun.h"
#include "support/ModalAnswers.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace veltrano::rotation {
namespace {

using engine::testing::buildDeck;
using engine::testing::pageSizesOnDisk;
using engine::testing::readFile;
using engine::testing::ScratchFolder;
using testing::EngineWindow;

// Separator for the scripted file dialog answer: the folder comes first, then each file name, all
// joined by this character.
const QChar Nul(0);

// Three decks of different shapes: 4:3 landscape, 16:9 and a portrait letter page.
void buildThreeDecks(const ScratchFolder& folder)
{
    buildDeck(folder.file("four-three.pptx"));
    buildDeck(folder.file("wide.pptx"), engine::testing::widescreen());
    engine::testing::DeckRecipe letter;
    // A portrait page: its width is smaller than its height, unlike the two other decks.
    letter.slideWidth = 7772400;
    letter.slideHeight = 10058400;
    letter.slideType = "letter";
    buildDeck(folder.file("letter.pptx"), letter);
}

TEST(EndToEnd, ThreeFilesAddedThroughTheDialogAreReorientedOnDiskAsChosen)
{
    // Option1 expects a width smaller than the height (portrait) and Option2 the reverse, so each
    // run checks both that all three decks change and that they match each other.
    const struct {
        const char* choice;
        double width, height;
    } cases[] = {{"Option1", 6858000, 9144000}, {"Option2", 9144000, 6858000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        ScratchFolder folder;
        buildThreeDecks(folder);
        // A copy of the unrotated 4:3 deck under another name, for expectFaithfulRotation to
        // compare with the rotated file at the end.
        const std::string original = folder.file("four-three.original");
        engine::testing::writeFile(original, readFile(folder.file("four-three.pptx")));
        platform::ScriptedPrompts prompts;
        EngineWindow window(prompts);
        window.form.findChild<QRadioButton*>(c.choice)->setChecked(true);
        prompts.scriptText(QString::fromStdString(folder.path().string()) + Nul + "four-three.pptx" + Nul
                           + "wide.pptx" + Nul + "letter.pptx");

        // Add-files button: it takes the scripted folder-and-names text, and the assert below
        // checks that all three names were listed.
        window.form.PushButton3->click();
        ASSERT_EQ(window.form.fileList().count(), 3);
        window.form.PushButton7->click();

        // One entry per file in list order: 33, 66 and 100 for the first, second and third of
        // three.
        const std::vector<QPair<int, QString>> expectedShown{
            {33, "Processing: four-three.pptx"}, {66, "Processing: wide.pptx"}, {100, "Processing: letter.pptx"}};
        // Only the first three recordings are compared; the min keeps begin() + 3 from passing the
        // end when fewer were recorded.
        EXPECT_EQ(std::vector(window.shown.begin(), window.shown.begin() + std::min<std::size_t>(3, window.shown.size())),
                  expectedShown);
        QStringList messages;
        for (const auto& asked : prompts.messages())
            messages << asked.text;
        EXPECT_EQ(messages, QStringList{"Done."});
        // After the run the bar's text is back to "Progress Bar".
        EXPECT_EQ(window.form.ProgressBar1->text(), "Progress Bar");
        for (const char* name : {"four-three.pptx", "wide.pptx", "letter.pptx"}) {
            const auto sizes = pageSizesOnDisk(folder.file(name));
            EXPECT_EQ(sizes.slideWidth, c.width) << name;
            EXPECT_EQ(sizes.slideHeight, c.height) << name;
            // Only the slides turn; the notes page stays taller than it is wide in both
            // orientations.
            EXPECT_LT(sizes.notesWidth, sizes.notesHeight) << name << ": notes stay portrait";
        }
        engine::testing::expectFaithfulRotation(original, folder.file("four-three.pptx"));
    }
}

// The slide size chosen in the window is the page every file gets, in the chosen orientation, and
// the next start offers it again.
TEST(EndToEnd, TheChosenSlideSizeReachesTheSavedFilesAndIsKept)
{
    // Each size is paired with an orientation: Widescreen under Option1 gives a width smaller than
    // the height, and A4 under Option2 a width larger than the height.
    const struct {
        const char* size;
        const char* orientation;
        double width, height;
    } cases[] = {{"Widescreen (16:9)", "Option1", 6858000, 12192000},
                 {"A4 Paper (297 x 210 mm)", "Option2", 10692000, 7560000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ScratchFolder folder;
        buildThreeDecks(folder);
        platform::ScriptedPrompts prompts;
        EngineWindow window(prompts);
        auto* choice = window.form.findChild<QComboBox*>("SlideSizeChoice");
        // The choice offered before the user picks anything.
        ASSERT_EQ(choice->currentText(), "On-screen Show (4:3)");
        window.form.show();
        choice->setCurrentIndex(choice->findText(c.size));
        // setCurrentIndex alone does not emit activated, which Qt emits only for user interaction,
        // so it is emitted by hand to act as the user's pick.
        emit choice->activated(choice->currentIndex());
        window.form.findChild<QRadioButton*>(c.orientation)->setChecked(true);
        for (const char* name : {"four-three.pptx", "wide.pptx", "letter.pptx"})
            window.form.fileList().AppendPath(QString::fromStdString(folder.file(name)));

        window.form.PushButton7->click();

        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].text, "Done.");
        for (const char* name : {"four-three.pptx", "wide.pptx", "letter.pptx"}) {
            const auto sizes = pageSizesOnDisk(folder.file(name));
            EXPECT_EQ(sizes.slideWidth, c.width) << name;
            EXPECT_EQ(sizes.slideHeight, c.height) << name;
            EXPECT_LT(sizes.notesWidth, sizes.notesHeight) << name << ": notes stay portrait";
        }
        // A second window over the same settings store, standing for the next start; it must read
        // back the size chosen in the first.
        app::Form1 next(app::Services{prompts, window.shell, window.settings, window.automation});
        next.show();
        EXPECT_EQ(next.findChild<QComboBox*>("SlideSizeChoice")->currentText(), c.size);
    }
}

TEST(EndToEnd, FilesTheEngineRefusesAreReportedAndLeftByteForByteAsTheyWere)
{
    ScratchFolder folder;
    buildDeck(folder.file("first.pptx"));
    // Two files the engine refuses: a plain text file and a compound file holding only an
    // "EncryptedPackage" stream.
    engine::testing::writeFile(folder.file("notes.txt"), "Remember to re-orient the decks.\n");
    engine::testing::writeFile(folder.file("locked.pptx"), engine::testing::compoundFileWithStream("EncryptedPackage"));
    buildDeck(folder.file("last.pptx"));
    const std::string text = readFile(folder.file("notes.txt"));
    const std::string locked = readFile(folder.file("locked.pptx"));
    platform::ScriptedPrompts prompts;
    EngineWindow window(prompts);
    window.form.Option1->setChecked(true);
    for (const char* name : {"first.pptx", "notes.txt", "locked.pptx", "last.pptx"})
        window.form.fileList().AppendPath(QString::fromStdString(folder.file(name)));

    window.form.PushButton7->click();

    const auto messages = prompts.messages();
    // 21 = 2 refused files × 10 reports, plus the final Done.
    ASSERT_EQ(messages.size(), 21u) << "ten reports for each refused file, then Done.";
    // File 0 is notes.txt and file 1 is locked.pptx, in the order they were appended; each has ten
    // reports in a row.
    for (std::size_t file = 0; file < 2; ++file) {
        for (int step = 0; step < 10; ++step) {
            const QString& report = messages[file * 10 + step].text;
            EXPECT_TRUE(report.contains(QStringLiteral("at line %1").arg(120 + 2 * step))) << report.toStdString();
            EXPECT_TRUE(report.contains(rotation::LocationStartRotating));
        }
    }
    EXPECT_TRUE(messages[0].text.contains("notes.txt")) << messages[0].text.toStdString();
    // The report for the locked deck is expected to mention a password.
    EXPECT_TRUE(messages[10].text.contains("password")) << messages[10].text.toStdString();
    EXPECT_EQ(messages[20].text, "Done.");
    EXPECT_EQ(readFile(folder.file("notes.txt")), text);
    EXPECT_EQ(readFile(folder.file("locked.pptx")), locked);
    // The decks before and after the refused files are still rotated, so a refusal does not stop
    // the run.
    EXPECT_EQ(pageSizesOnDisk(folder.file("first.pptx")).slideWidth, 6858000);
    EXPECT_EQ(pageSizesOnDisk(folder.file("last.pptx")).slideWidth, 6858000);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"first.pptx", "last.pptx", "locked.pptx", "notes.txt"}))
        << "no temporary file left behind";
}

// The real file dialog and message box, answered as a user would.
TEST(EndToEnd, WithTheRealDialogsAUserAddsDecksRotatesThemAndReadsDone)
{
    // The real QtPrompts, parented to the window, with the file dialog and then the Done box
    // answered by ModalAnswers in that order.
    ScratchFolder folder;
    buildThreeDecks(folder);
    platform::QtPrompts prompts;
    EngineWindow window(prompts);
    prompts.setParentWidget(&window.form);
    window.form.show();
    platform::ModalAnswers answers;
    answers.then<QFileDialog>([&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(folder.path().string()));
        // Two quoted names in the file name field select both decks at once.
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("\"wide.pptx\" \"letter.pptx\"");
        // The Open button may still be disabled while the dialog reads the folder, so it is
        // clicked once enabled.
        platform::clickWhenEnabled(*dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open));
    });
    QString doneText;
    answers.then<QMessageBox>([&](QMessageBox& box) {
        doneText = box.text();
        EXPECT_EQ(box.windowTitle(), "Veltrano");
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        box.button(QMessageBox::Ok)->click();
    });

    window.form.PushButton3->click();
    window.form.PushButton7->click();

    EXPECT_TRUE(answers.allAnswered());
    // No modal widget came that the queued answers did not expect.
    EXPECT_EQ(answers.unexpected(), 0);
    EXPECT_EQ(doneText, "Done.");
    ASSERT_EQ(window.form.fileList().count(), 2);
    // The list is indexed from 1 here: entry 1 is the first name typed in the dialog.
    EXPECT_EQ(window.form.fileList().textAt(1), QString::fromStdString(folder.file("wide.pptx")));
    // No orientation was checked, so the choice shown at start applies; its width equals the
    // Option2 width.
    EXPECT_EQ(pageSizesOnDisk(folder.file("wide.pptx")).slideWidth, 9144000) << "the choice shown at start";
    EXPECT_EQ(pageSizesOnDisk(folder.file("letter.pptx")).slideWidth, 9144000);
    // This deck was never added; its built width already equals the landscape width, so the check
    // shows it was left at its built size.
    EXPECT_EQ(pageSizesOnDisk(folder.file("four-three.pptx")).slideWidth, 9144000) << "never added";
}

// An installed copy: the samples beside the program cannot be changed by the user, so the user's own
// copy is listed and rotated, and the shipped samples stay as they were.
TEST(EndToEnd, SamplesOfAReadOnlyProgramFolderAreRotatedInTheUsersOwnCopy)
{
    ScratchFolder program;
    ScratchFolder data;
    const std::filesystem::path shipped = program.path() / "Samples";
    std::filesystem::create_directory(shipped);
    buildDeck((shipped / "Quarterly Review.pptx").string());
    const std::string original = readFile((shipped / "Quarterly Review.pptx").string());
    // The shipped deck is made read-only for everyone.
    std::filesystem::permissions(shipped / "Quarterly Review.pptx", std::filesystem::perms::owner_read
                                                                        | std::filesystem::perms::group_read
                                                                        | std::filesystem::perms::others_read);
    // Write rights are removed from the shipped folder, so nothing can be written beside the
    // sample either.
    std::filesystem::permissions(shipped, std::filesystem::perms::owner_write | std::filesystem::perms::group_write
                                              | std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    platform::ScriptedPrompts prompts;
    EngineWindow window(prompts);
    window.form.Option1->setChecked(true);
    // Given the shipped folder and the user's data folder, this returns the folder the window
    // lists; the test expects it under veltrano/Samples in the data folder.
    const QString samples = filelist::SamplesFolderForUser(QString::fromStdString(shipped.string()),
                                                           QString::fromStdString(data.path().string()));
    window.form.setSamplesFolder(samples);
    app::StartUpSteps steps;
    // The start-up draw is fixed at 50 so Form_Load takes the same path on every run.
    steps.drawOneToHundred = [] { return 50; };
    window.form.setStartUpSteps(steps);

    ASSERT_TRUE(window.form.Form_Load());
    window.form.PushButton4->click();  // the question to open the folder is answered No
    window.form.PushButton7->click();

    // Where the user's copy of the sample is expected to be made.
    const std::string copy = (data.path() / "veltrano" / "Samples" / "Quarterly Review.pptx").string();
    ASSERT_EQ(window.form.fileList().count(), 1);
    EXPECT_EQ(window.form.fileList().textAt(1), QString::fromStdString(copy));
    EXPECT_EQ(prompts.messages().back().text, "Done.");
    EXPECT_EQ(pageSizesOnDisk(copy).slideWidth, 6858000);
    // The shipped sample keeps its exact bytes.
    EXPECT_EQ(readFile((shipped / "Quarterly Review.pptx").string()), original);
    // Gives the owner full rights on the shipped folder again so it can be cleaned up.
    std::filesystem::permissions(shipped, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace veltrano::rotation
