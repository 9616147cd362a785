/*
 * Checks that closing the main window partway through a three-file run ends the program at once:
 * the first deck is saved rotated, the second and third keep their exact bytes, nothing new is
 * left in the folder and no prompt is shown. The close is queued from the progress bar's
 * valueChanged signal, so it takes effect the next time the running click handles events.
 */
#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "EngineWindow.h"
#include "Scratch.h"

#include "procedures/ProgramEnd.h"
#include "support/ScriptedPrompts.h"

#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace veltrano::rotation {
namespace {

using engine::testing::buildDeck;
using engine::testing::readFile;

// Closing the window ends the program for good, so this runs alone in its process.
TEST(CloseDuringRun, FinishedFilesStaySavedAndTheRestAreLeftAsTheyWere)
{
    engine::testing::ScratchFolder folder;
    for (const char* name : {"one.pptx", "two.pptx", "three.pptx"})
        buildDeck(folder.file(name));
    // The bytes of the decks after the first are taken before the run, so the later comparisons
    // catch any write to them.
    const std::string two = readFile(folder.file("two.pptx"));
    const std::string three = readFile(folder.file("three.pptx"));
    platform::ScriptedPrompts prompts;
    testing::EngineWindow window(prompts);
    window.form.Option1->setChecked(true);
    window.form.show();
    for (const char* name : {"one.pptx", "two.pptx", "three.pptx"})
        window.form.fileList().AppendPath(QString::fromStdString(folder.file(name)));
    // The user closes the window while the second file's name is shown.
    QObject::connect(window.form.ProgressBar1, &QProgressBar::valueChanged, &window.form, [&](int value) {
        // 66 is the bar value while the second of three files is processed, the same value
        // EndToEnd expects beside "Processing: wide.pptx".
        if (value == 66)
            QMetaObject::invokeMethod(&window.form, &QWidget::close, Qt::QueuedConnection);
    });

    procedures::runEventProcedure(prompts, [&] { window.form.PushButton7_Click(); });

    EXPECT_TRUE(procedures::programEnding());
    EXPECT_TRUE(prompts.asked().empty()) << "no report and no Done.";
    // Option1 was checked, and 6858000 is the width EndToEnd expects for Option1, so the first
    // file was rotated and saved.
    EXPECT_EQ(engine::testing::pageSizesOnDisk(folder.file("one.pptx")).slideWidth, 6858000);
    EXPECT_EQ(readFile(folder.file("two.pptx")), two);
    EXPECT_EQ(readFile(folder.file("three.pptx")), three);
    // Only the three decks remain, so the interrupted run left no extra file.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"one.pptx", "three.pptx", "two.pptx"}));
}

}  // namespace
}  // namespace veltrano::rotation
