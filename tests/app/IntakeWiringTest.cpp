// The intake paths as the window runs them: through the buttons, start-up and Qt's drag events.
#include "app/Form1.h"
#include "filelist/SampleFiles.h"
#include "procedures/ApplicationTitle.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/RecordingAutomationServer.h"
#include "support/RecordingShell.h"
#include "support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace veltrano::app {
namespace {

struct IntakeWiringTest : ::testing::Test {
    platform::ScriptedPrompts prompts;
    platform::RecordingShell shell;
    platform::MemorySettingsStore settings;
    platform::RecordingAutomation automation;
    // The services are declared before form, so they are built first and already exist when the
    // window is given them.
    Form1 form{Services{prompts, shell, settings, automation.registry}};
    QTemporaryDir tree;

    IntakeWiringTest()
    {
        procedures::setApplicationTitle(QStringLiteral("Veltrano"));
        // mkpath also creates Talks, so the tree holds Talks/a.pptx, Talks/2024/b.pptx and
        // notes.txt at the top.
        QDir(tree.path()).mkpath("Talks/2024");
        for (const char* name : {"Talks/a.pptx", "Talks/2024/b.pptx", "notes.txt"}) {
            QFile file(tree.filePath(name));
            // Opening for writing creates each file empty, which is enough for listing by name.
            file.open(QIODevice::WriteOnly);
        }
    }

    QStringList listed() const
    {
        QStringList texts;
        // Reads the list widget directly, so the tests see what is shown and not only the model
        // behind it.
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
            texts << form.ListView1->topLevelItem(i)->text(0);
        return texts;
    }

    // Sends a drag over the list and then drops it, as Qt delivers them; true when the list took the drag.
    bool dragAndDrop(const QMimeData& data)
    {
        // Drag events go to the viewport, where the list's entries are drawn.
        QWidget* target = form.ListView1->viewport();
        const QPoint middle = target->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        // The drag counts as taken only if the enter and the move were both accepted and the move
        // did not settle on IgnoreAction; this is read before the drop is sent.
        const bool taken = enter.isAccepted() && move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
        // The drop is sent even after a refused drag, so a test can check that a refused drop adds
        // nothing.
        QDropEvent drop(QPointF(middle), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return taken;
    }
};

TEST_F(IntakeWiringTest, AddAllFilesInFolderListsTheTreeAndRestoresThePointer)
{
    // The two scripted answers are consumed in order: the extension first, then the folder to
    // search.
    prompts.scriptText("pptx");
    prompts.scriptText(tree.filePath("Talks"));
    form.PushButton6->click();

    // Only the two .pptx files are expected, the file in Talks before the one in its 2024
    // subfolder; notes.txt lies outside Talks.
    EXPECT_EQ(listed(), (QStringList{tree.filePath("Talks/a.pptx"), tree.filePath("Talks/2024/b.pptx")}));
    EXPECT_EQ(form.mousePointer(), procedures::DefaultPointer);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(IntakeWiringTest, TheListTakesDroppedFilesAndFoldersButNotText)
{
    QMimeData text;
    text.setText(tree.filePath("notes.txt"));
    EXPECT_FALSE(dragAndDrop(text));
    EXPECT_TRUE(listed().isEmpty());

    QMimeData files;
    // A file and a folder in one drop: notes.txt is expected in the list even though it is not a
    // .pptx, while the folder is expanded into the .pptx files it holds.
    files.setUrls({QUrl::fromLocalFile(tree.filePath("notes.txt")), QUrl::fromLocalFile(tree.filePath("Talks"))});
    EXPECT_TRUE(dragAndDrop(files));
    EXPECT_EQ(listed(), (QStringList{tree.filePath("notes.txt"), tree.filePath("Talks/a.pptx"),
                                     tree.filePath("Talks/2024/b.pptx")}));
    EXPECT_EQ(form.mousePointer(), procedures::DefaultPointer);
    EXPECT_TRUE(prompts.asked().empty());
}

// Start-up records the samples beside the program, and the button lists them.
TEST_F(IntakeWiringTest, SamplesPreparedAtStartUpAreListedByTheButton)
{
    const QString samples = QCoreApplication::applicationDirPath() + "/Samples";
    ASSERT_TRUE(QDir().mkpath(samples));
    // The destructor deletes the Samples folder when the test ends, including when a later ASSERT
    // returns early.
    const struct Removed {
        QString folder;
        ~Removed() { QDir(folder).removeRecursively(); }
    } removed{samples};
    QFile deck(samples + "/Sample.pptx");
    ASSERT_TRUE(deck.open(QIODevice::WriteOnly));
    deck.close();

    // The start-up steps are replaced with empty ones and a fixed draw of 50, so Form_Load runs
    // without a skin or an installed PowerPoint.
    StartUpSteps steps;
    steps.applySkin = [] {};
    steps.checkPowerPointInstalled = [] {};
    steps.drawOneToHundred = [] { return 50; };
    form.setStartUpSteps(steps);
    ASSERT_TRUE(form.Form_Load());
    // Scripts the answer to the one message that the button shows; the test then expects exactly
    // one message, of style 4.
    prompts.scriptMessageAnswer(6);
    form.PushButton4->click();

    EXPECT_EQ(listed(), QStringList{samples + "/Sample.pptx"});
    // The opened folder path is expected to end with a slash.
    EXPECT_EQ(shell.openedFolders, QStringList{samples + "/"});
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].style, 4);
}

}  // namespace
}  // namespace veltrano::app
