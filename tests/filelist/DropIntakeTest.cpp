/*
 * Checks how dragged data and start arguments become list entries. The fixture builds a temporary
 * folder tree with MadeTree. Each test feeds mime data or argument paths through
 * ListView1_OLEDragOver, ListView1_OLEDragDrop or ListStartArguments into a ListWidget, then
 * compares the listed texts and the prompts raised. The expected lists show several rules. Folders
 * expand into their files. Inside a folder, "~$" names and dot-files stay out, while a directly
 * named "~scratch.txt" is kept. Missing paths and empty folders add nothing, and nothing is
 * deduplicated.
 */
#include "filelist/DropIntake.h"
#include "filelist/StartArguments.h"

#include "MadeTree.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace veltrano::filelist {
namespace {

// Builds the mime data of a file drag: each path becomes a local file URL, kept in the given
// order.
std::unique_ptr<QMimeData> filesDragged(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// The tree holds cases the intake must skip: an empty folder, a "~$" lock name and a dot-file.
struct DropIntakeTest : ::testing::Test {
    testing::MadeTree tree;
    testing::ListWidget list;
    platform::ScriptedPrompts prompts;

    DropIntakeTest()
    {
        tree.folder("Talks/2024/empty");
        tree.folder("Photos");
        tree.files({"Talks/keynote.pptx", "Talks/~$keynote.pptx", "Talks/.notes", "Talks/2024/review.odp",
                    "Talks/2024/cover.png", "Photos/beach.jpg", "~scratch.txt", "readme.txt"});
    }

    // Goes through the fixture's scripted prompts, so a test can later check that no prompt was
    // raised.
    void drop(const QMimeData& data) { ListView1_OLEDragDrop(data, list.list, prompts); }
};

TEST_F(DropIntakeTest, OnlyADragOfLocalFilesMayDrop)
{
    QMimeData text;
    text.setText(tree.path("readme.txt"));
    QMimeData web;
    web.setUrls({QUrl("https://example.com/deck.pptx")});
    const auto files = filesDragged({tree.path("readme.txt")});

    // Drag-over answers 0 for plain text and for a non-file URL. For local files it echoes the
    // offered effect, so 1 gives 1 and 2 gives 2.
    EXPECT_EQ(ListView1_OLEDragOver(text, 1), 0);
    EXPECT_EQ(ListView1_OLEDragOver(web, 1), 0);
    EXPECT_EQ(ListView1_OLEDragOver(*files, 1), 1);
    EXPECT_EQ(ListView1_OLEDragOver(*files, 2), 2);

    // Data refused at drag-over is also ignored by the drop itself.
    drop(text);
    drop(web);
    EXPECT_EQ(list.list.count(), 0);
}

TEST_F(DropIntakeTest, FilesAsDroppedFoldersWithEveryFileOfTheirTreeVanishedPathsPassedOver)
{
    // The doubled separator shows that a dropped file is listed with exactly the text it was
    // dropped as, not a cleaned path.
    const QString asDropped = tree.root() + "//readme.txt";
    drop(*filesDragged({asDropped, tree.path("Talks"), tree.path("gone.pptx"), tree.path("~scratch.txt"),
                        tree.path("Photos"), tree.path("Talks/2024/empty")}));

    // Entries follow the drop order. Talks gives its own file first, then the files of Talks/2024
    // in name order (cover before review). The vanished file and the empty folder add nothing.
    EXPECT_EQ(list.texts(), (QStringList{asDropped, tree.path("Talks/keynote.pptx"), tree.path("Talks/2024/cover.png"),
                                         tree.path("Talks/2024/review.odp"), tree.path("~scratch.txt"),
                                         tree.path("Photos/beach.jpg")}));
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(DropIntakeTest, DroppingTheSameFolderTwiceListsItsFilesTwice)
{
    // The two paths differ only by a trailing separator, yet each expands to the same file, and
    // the drop lists it once per path.
    drop(*filesDragged({tree.path("Photos"), tree.path("Photos/")}));
    EXPECT_EQ(list.texts(), (QStringList{tree.path("Photos/beach.jpg"), tree.path("Photos/beach.jpg")}));
}

// "Open with Veltrano": the program's arguments are listed as a drop of the same paths.
TEST_F(DropIntakeTest, StartArgumentsAreListedAsADropOfThemWithRelativePathsFromTheCurrentFolder)
{
    // The relative arguments "2024" and "keynote.pptx" resolve against the current folder, so it
    // is moved into Talks and restored right after the call, before any expectation runs.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tree.path("Talks")));
    ListStartArguments({tree.path("readme.txt"), "2024", tree.path("gone.pptx"), tree.path("~scratch.txt"),
                        "keynote.pptx"},
                       list.list, prompts);
    QDir::setCurrent(before);

    // Relative arguments come back as absolute paths under Talks, the folder "2024" expands like a
    // dropped folder, and the missing file is passed over.
    EXPECT_EQ(list.texts(), (QStringList{tree.path("readme.txt"), tree.path("Talks/2024/cover.png"),
                                         tree.path("Talks/2024/review.odp"), tree.path("~scratch.txt"),
                                         tree.path("Talks/keynote.pptx")}));
    EXPECT_TRUE(prompts.asked().empty());
}

}  // namespace
}  // namespace veltrano::filelist
