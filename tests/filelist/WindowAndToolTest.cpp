// The window's "Add All File(s) In Folder" and veltrano-rotate -r --follow-links take the same
// files from the same tree, each once, whatever its links.
#include "FileCollection.h"
#include "MadeTree.h"
#include "filelist/AddFolderIntake.h"
#include "support/MemorySettingsStore.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace veltrano::filelist {
namespace {

// Resolves every link in each path and then sorts, so the window's and the tool's paths compare
// equal however each reached them. A path that does not resolve becomes empty and fails the
// comparison.
QStringList canonicalSorted(const QStringList& paths)
{
    QStringList canonical;
    for (const QString& path : paths)
        canonical << QFileInfo(path).canonicalFilePath();
    canonical.sort();
    return canonical;
}

TEST(WindowAndTool, TakeEachRealFileOfATreeWithLinksBackUpAndAcrossOnce)
{
    testing::MadeTree tree;
    tree.folder("R/a/b/c");
    tree.folder("R/x");
    tree.folder("R/y");
    tree.folder("Outside");
    tree.files({"R/one.pptx", "R/a/b/c/two.pptx", "R/x/three.pptx", "R/y/four.pptx", "Outside/five.pptx",
                "R/notes.txt"});
    // The links lead to the filesystem root, back to R, to a parent, between the sibling folders x
    // and y, outside R, and to nowhere. Following them naively would repeat files or loop; only
    // the link to Outside adds a file, five.pptx.
    tree.link("/", "R/a/b/c/z-root");
    tree.link(tree.path("R"), "R/a/to-start");
    tree.link(tree.path("R/a"), "R/a/b/to-parent");
    tree.link(tree.path("R/y"), "R/x/to-y");
    tree.link(tree.path("R/x"), "R/y/to-x");
    tree.link(tree.path("Outside"), "R/outside");
    tree.link(tree.path("gone"), "R/dangling");
    // notes.txt is left out of what both sides are expected to take.
    const QStringList expected = canonicalSorted({tree.path("R/one.pptx"), tree.path("R/a/b/c/two.pptx"),
                                                  tree.path("R/x/three.pptx"), tree.path("R/y/four.pptx"),
                                                  tree.path("Outside/five.pptx")});

    testing::ListWidget list;
    platform::ScriptedPrompts prompts;
    platform::MemorySettingsStore settings;
    // These answer the intake's two questions in order: the file type first, then the folder.
    prompts.scriptText("pptx");
    prompts.scriptText(tree.path("R"));
    AddAllFilesInFolder(list.list, prompts, settings, [](int) {});
    // The sizes are compared first, with the raw texts in the message, so a repeated file shows
    // under the path it was reached by.
    EXPECT_EQ(list.texts().size(), expected.size()) << list.texts().join('\n').toStdString();
    EXPECT_EQ(canonicalSorted(list.texts()), expected);

    QStringList taken;
    for (const rotate::Entry& entry :
         rotate::collectEntries({tree.path("R").toStdString()}, {.recursive = true, .followLinks = true})) {
        // No entry may carry a problem. Paths come back as std::string and are converted for the
        // same canonical comparison.
        EXPECT_FALSE(entry.problem) << entry.path;
        taken << QString::fromStdString(entry.path);
    }
    EXPECT_EQ(taken.size(), expected.size()) << taken.join('\n').toStdString();
    EXPECT_EQ(canonicalSorted(taken), expected);
}

}  // namespace
}  // namespace veltrano::filelist
