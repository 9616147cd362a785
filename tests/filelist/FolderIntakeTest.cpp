/*
 * Tests AddAllFilesInFolder. It asks through scripted prompts for an extension and then a folder,
 * saves both answers in a settings store, and appends every matching file under the folder to the
 * list. The fixture's tree has case variants, a folder named like a file, "~" files, dot-files and
 * a read-only dot-file. A callback records the pointer values the intake sets, in order. The tests
 * cover matching, listing order, repeated presses, cancelling at either prompt, a trailing
 * separator, a failing settings write, and answers that persist across a restart.
 */
#include "filelist/AddFolderIntake.h"

#include "MadeTree.h"
#include "common/Failure.h"
#include "filelist/AddFolderIntake.h"
#include "platform/implementations/IniSettingsStore.h"
#include "procedures/ApplicationTitle.h"
#include "procedures/ErrorReport.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace veltrano::filelist {
namespace {

using testing::ReadOnly;

// The first prompt's text is expected verbatim, including the two carriage returns.
const QString ExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");
// The two keys as MemorySettingsStore holds them: the application, section and key names given to
// getSetting, joined by slashes.
const QString Extension = QStringLiteral("Quillmere/Veltrano/Extension");
const QString LastFolder = QStringLiteral("Quillmere/Veltrano/LastFolder");

// Settings that fail on writing one key.
struct FailingSettings : platform::MemorySettingsStore {
    QString failingKey;
    void saveSetting(const QString& application, const QString& section, const QString& key,
                     const QString& value) override
    {
        if (key == failingKey)
            throw Failure(75, "");
        MemorySettingsStore::saveSetting(application, section, key, value);
    }
};

struct FolderIntakeTest : ::testing::Test {
    testing::MadeTree tree;
    testing::ListWidget list;
    platform::ScriptedPrompts prompts;
    FailingSettings settings;
    // Each pointer value the intake sets, in the order it sets them.
    QList<int> pointers;

    FolderIntakeTest()
    {
        // The title becomes the caption of the extension prompt, which the first test checks.
        procedures::setApplicationTitle(QStringLiteral("Veltrano"));
        tree.folder("R/sub/deep");
        tree.folder("R/other");
        // A folder whose name ends in ".ppt" must never be listed as a file.
        tree.folder("R/folder.ppt");
        tree.files({"R/b.ppt", "R/a.PPT", "R/c.pptx", "R/~$b.ppt", "R/notes.txt", "R/.dot.ppt", "R/x..ppt",
                    "R/sub/x.ppt", "R/sub/deep/y.ppt", "R/other/z.ppt", "R/other/~draft.ppt"});
        tree.file("R/.locked.ppt", ReadOnly);
    }

    void press(platform::SettingsStore& store)
    {
        // Runs the intake against the given store. The pointer callback only records, so the tests
        // see the exact sequence.
        AddAllFilesInFolder(list.list, prompts, store, [this](int pointer) { pointers << pointer; });
    }
    void press() { press(settings); }

    // Scripts the replies in the order the intake asks: the extension first, then the folder.
    void answer(const QString& extension, const QString& folder)
    {
        prompts.scriptText(extension);
        prompts.scriptText(folder);
    }

    QStringList paths(const QStringList& relatives) const
    {
        QStringList result;
        for (const QString& relative : relatives)
            result << tree.path(relative);
        return result;
    }
};

TEST_F(FolderIntakeTest, ListsTheMatchingFilesOfTheWholeTreeFolderByFolder)
{
    answer("ppt", tree.path("R"));
    press();

    // Folders level by level; in each, names as the search sorts them. "~" names and plain dot-files
    // (34) stay out; a read-only dot-file (35) is listed.
    EXPECT_EQ(list.texts(), paths({"R/.locked.ppt", "R/a.PPT", "R/b.ppt", "R/x..ppt", "R/other/z.ppt",
                                   "R/sub/x.ppt", "R/sub/deep/y.ppt"}));
    // With nothing stored, the extension prompt offers "ppt" and the folder browser starts empty.
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.asked()[0].kind, "input");
    EXPECT_EQ(prompts.asked()[0].text, ExtensionPrompt);
    EXPECT_EQ(prompts.asked()[0].caption, "Veltrano");
    EXPECT_EQ(prompts.asked()[0].defaultText, "ppt");
    EXPECT_EQ(prompts.asked()[1].kind, "folder");
    EXPECT_EQ(prompts.asked()[1].caption, "Please select folder:");
    EXPECT_EQ(prompts.asked()[1].defaultText, "");
    EXPECT_EQ(settings.values.value(Extension), "ppt");
    EXPECT_EQ(settings.values.value(LastFolder), tree.path("R"));
    // The intake sets pointer 11 and then 0, once each per press.
    EXPECT_EQ(pointers, (QList<int>{11, 0}));
}

TEST_F(FolderIntakeTest, StarListsEveryFileAndASecondPressListsThemAgain)
{
    // With "*" every file name is accepted, yet "~" names and plain dot-files still stay out.
    const QStringList everything = paths({"R/.locked.ppt", "R/a.PPT", "R/b.ppt", "R/c.pptx", "R/notes.txt",
                                          "R/x..ppt", "R/other/z.ppt", "R/sub/x.ppt", "R/sub/deep/y.ppt"});
    answer("*", tree.path("R"));
    press();
    EXPECT_EQ(list.texts(), everything);

    // The stored answers come back as the prefill and the start folder.
    answer("*", tree.path("R"));
    press();
    // A second press appends the same files again, because the intake never checks what the list
    // already holds.
    EXPECT_EQ(list.texts(), everything + everything);
    // Prompts 2 and 3 belong to the second press.
    EXPECT_EQ(prompts.asked()[2].defaultText, "*");
    EXPECT_EQ(prompts.asked()[3].defaultText, tree.path("R"));
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(FolderIntakeTest, ExtensionsAreUsedAsTyped)
{
    const struct {
        QString extension;
        QStringList listed;
    } cases[] = {
        {"PPT",
         {"R/.locked.ppt", "R/a.PPT", "R/b.ppt", "R/x..ppt", "R/other/z.ppt", "R/sub/x.ppt", "R/sub/deep/y.ppt"}},
        {".ppt", {"R/x..ppt"}},  // the typed dot makes two in a row
        {"pptx", {"R/c.pptx"}},
        {"odp", {}},
    };
    for (const auto& c : cases) {
        // Only the list is cleared between cases. The stored answers carry over, which changes the
        // prefill but not the result.
        list.list.clear();
        answer(c.extension, tree.path("R"));
        press();
        EXPECT_EQ(list.texts(), paths(c.listed)) << c.extension.toStdString();
    }
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(FolderIntakeTest, CancelAtThePromptChangesNothing)
{
    settings.values.insert(Extension, "odp");
    settings.values.insert(LastFolder, tree.path("R"));
    // An empty reply to the extension prompt counts as cancel, so the scripted folder answer is
    // never consumed.
    answer("", tree.path("R"));
    press();

    // The browser is never opened. The stored extension stays "odp" and no pointer is set.
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].defaultText, "odp");
    EXPECT_EQ(settings.values.value(Extension), "odp");
    EXPECT_EQ(list.list.count(), 0);
    EXPECT_TRUE(pointers.isEmpty());
}

TEST_F(FolderIntakeTest, CancelAtTheBrowserKeepsTheNewExtensionAndTheOldFolder)
{
    // The stored folder is offered although it is gone.
    settings.values.insert(LastFolder, "/gone/folder");
    // An empty folder reply cancels the browser.
    answer("pptx", "");
    press();

    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.asked()[1].defaultText, "/gone/folder");
    // The new extension was already saved before the browser opened, while the folder keeps its
    // old value.
    EXPECT_EQ(settings.values.value(Extension), "pptx");
    EXPECT_EQ(settings.values.value(LastFolder), "/gone/folder");
    EXPECT_EQ(list.list.count(), 0);
    EXPECT_TRUE(pointers.isEmpty());
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(FolderIntakeTest, AFolderEndingInASeparatorGivesPathsWithSingleSeparators)
{
    answer("pptx", tree.path("R/"));
    press();
    // A trailing separator on the folder must not produce doubled separators in the listed paths.
    EXPECT_EQ(list.texts(), paths({"R/c.pptx"}));
}

TEST_F(FolderIntakeTest, AFailingSettingIsReportedWithItsStatementAndTheFilesAreStillListed)
{
    // Writing LastFolder throws Failure 75, while the extension is saved normally.
    settings.failingKey = "LastFolder";
    answer("pptx", tree.path("R"));
    press();

    const auto reports = prompts.messages();
    ASSERT_EQ(reports.size(), 1u);
    // The report is built by errorReportText from the intake's location, 334 and the failure's
    // message. It is the only message, and the files and pointers still come out as usual, so the
    // intake carries on past the failed write.
    EXPECT_EQ(reports[0].text, procedures::errorReportText(filelist::LocationAddFolder, 334, "Path/File access error"));
    EXPECT_EQ(list.texts(), paths({"R/c.pptx"}));
    EXPECT_EQ(pointers, (QList<int>{11, 0}));
}

TEST_F(FolderIntakeTest, TheAnswersSurviveARestart)
{
    // The store lives in a temporary folder. The inner scope destroys the first store before a new
    // one reads the same folder.
    QTemporaryDir config;
    {
        platform::IniSettingsStore store(config.path());
        answer("pptx", tree.path("R"));
        press(store);
    }
    platform::IniSettingsStore restarted(config.path());
    // The defaults given here differ from the answers, so a match proves the values were read back
    // from disk.
    EXPECT_EQ(restarted.getSetting("Quillmere", "Veltrano", "Extension", "ppt"), "pptx");
    EXPECT_EQ(restarted.getSetting("Quillmere", "Veltrano", "LastFolder", ""), tree.path("R"));
}

}  // namespace
}  // namespace veltrano::filelist
