/*
 * Tests the folder walk, file matching, file existence and name checks of the file list.
 * GetSubDirectories2016 takes a FolderList and appends subfolders to it in place, reading the file
 * system through WalkFileSystem's attribute and listing callbacks. The tests feed it either real
 * trees from MadeTree or TableFileSystem's maps, which can hold attribute values, names and
 * listing failures this platform does not produce. Folder paths carry a trailing separator
 * throughout. The walk runs as an ordinary user for permission checks, in a forked child when the
 * tests run as root.
 */
#include "filelist/AddFolder.h"

#include "MadeTree.h"
#include "common/Failure.h"
#include "filelist/AddFolder.h"
#include "procedures/ErrorReport.h"
#include "support/QtPrinting.h"
#include "support/ScriptedPrompts.h"

#include <QMap>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrano::filelist {
namespace {

using testing::MadeTree;

// Walks from start and gives the resulting folder list.
FolderList walked(const QString& start, platform::Prompts& prompts,
                  const WalkFileSystem& fileSystem = WalkFileSystem::real())
{
    // The list starts with the start folder, and the walk appends below it.
    FolderList folders{start};
    GetSubDirectories2016(folders, true, prompts, fileSystem);
    return folders;
}

// A file system made of a table, for what this platform never shows: the system attribute, names
// no file system here takes, and listing failures of every kind.
struct TableFileSystem {
    // A path missing here reads as a folder that does not exist.
    QMap<QString, int> attributes;  // folder path with its trailing separator
    QMap<QString, QStringList> subfolders;
    // Listing a path found here throws a Failure with its number instead of listing it.
    QMap<QString, int> listingFailures;

    // Fills both maps; a second call for the same path replaces what was there.
    void folder(const QString& path, int attributeValue, const QStringList& names = {})
    {
        attributes.insert(path, attributeValue);
        subfolders.insert(path, names);
    }

    WalkFileSystem view()
    {
        // The callbacks capture this, so the table must outlive the view, and later changes to its
        // maps show through it.
        return {[this](const QString& path) -> std::optional<int> {
                    if (!attributes.contains(path))
                        return std::nullopt;
                    return attributes.value(path);
                },
                [this](const QString& path) {
                    if (listingFailures.contains(path))
                        throw Failure(listingFailures.value(path), "");
                    QList<platform::Subfolder> found;
                    for (const QString& name : subfolders.value(path))
                        found.append({name, std::nullopt});
                    return found;
                }};
    }
};

TEST(FolderWalk, ListsLevelByLevelGroupedByParent)
{
    MadeTree tree;
    tree.folder("R/B/B1");
    tree.folder("R/A/A2");
    tree.folder("R/A/A1");
    tree.folder("Alone");
    tree.files({"R/deck.ppt", "R/A/notes.txt"});
    platform::ScriptedPrompts prompts;

    const QString r = tree.path("R/");
    // Breadth first: the start, then its children, then theirs. Each parent's children are grouped
    // and in name order, even though B was made before A and A2 before A1. The files are not
    // added.
    EXPECT_EQ(walked(r, prompts), (FolderList{r, r + "A/", r + "B/", r + "A/A1/", r + "A/A2/", r + "B/B1/"}));
    EXPECT_EQ(walked(tree.path("Alone/"), prompts), FolderList{tree.path("Alone/")});

    // Without recursion only the first level is added.
    FolderList oneLevel{r};
    // The default file system is used here, as in walked.
    GetSubDirectories2016(oneLevel, false, prompts);
    EXPECT_EQ(oneLevel, (FolderList{r, r + "A/", r + "B/"}));
    // No case prompts the user.
    EXPECT_TRUE(prompts.asked().empty());
}

TEST(FolderWalk, FoldersWithNamesItDoesNotFollowAreSkippedWithEverythingBelow)
{
    MadeTree tree;
    // Code points 0 to 31 and 127 to 159, and the question mark, make the walk skip a folder and
    // everything under it. 160 and up, including a code point outside the basic plane, are
    // followed, as are leading dots and tildes.
    const struct {
        QString name;
        bool followed;
    } cases[] = {
        {"plain", true},
        {QString::fromUtf8("Präsentationen"), true},
        {QString::fromUtf8("emoji \xF0\x9F\x98\x80"), true},  // outside the basic plane
        {QString(QChar(160)) + "after 159", true},
        {".hidden", true},
        {"~tilde", true},
        {QString("tab") + QChar(9), false},
        {QString("unit") + QChar(31), false},
        {QString("delete") + QChar(127), false},
        {QString("c1 control") + QChar(0x85), false},
        {QString("c1 last") + QChar(159), false},
        {"why?", false},
    };
    for (const auto& c : cases) {
        // Each folder gets a child, so the test also shows that a skipped folder is not walked
        // into.
        tree.folder("R/" + c.name + "/below");
    }
    platform::ScriptedPrompts prompts;
    const FolderList folders = walked(tree.path("R/"), prompts);
    for (const auto& c : cases) {
        const QString folder = tree.path("R/" + c.name + "/");
        EXPECT_EQ(folders.contains(folder), c.followed) << c.name.toStdString();
        EXPECT_EQ(folders.contains(folder + "below/"), c.followed) << c.name.toStdString();
    }
}

TEST(FolderWalk, NamesAndAttributesNoFileSystemHereHas)
{
    TableFileSystem table;
    // Only one character apart: the 259-character name is kept, the 260-character one dropped.
    const QString name259(259, QLatin1Char('n'));
    const QString name260(260, QLatin1Char('n'));
    // The dot entries are listed but never added.
    table.folder("R/", 16, {".", "..", name259, name260, "hiddenSystem", "linkedSystem", "readOnlySystem"});
    table.folder("R/" + name259 + "/", 16);
    table.folder("R/" + name260 + "/", 16);
    table.folder("R/hiddenSystem/", 22, {"inside"});
    table.folder("R/hiddenSystem/inside/", 16);
    table.folder("R/linkedSystem/", 1046);
    table.folder("R/readOnlySystem/", 23, {"inside"});
    table.folder("R/readOnlySystem/inside/", 16);
    platform::ScriptedPrompts prompts;

    // The length limit also stops a listing: the 259-character folder is kept but its path is too long
    // to be listed.
    table.subfolders["R/" + name259 + "/"] = {"never"};
    // Folders with 22 and 1046 are dropped with their contents, and the one with 23 is walked.
    EXPECT_EQ(walked("R/", prompts, table.view()),
              (FolderList{"R/", "R/" + name259 + "/", "R/readOnlySystem/", "R/readOnlySystem/inside/"}));

    // The root folder is listed whatever its attributes; below it the rule holds again.
    table.folder("//", 22, {"sub", "system"});
    table.folder("//sub/", 16);
    table.folder("//system/", 22);
    EXPECT_EQ(walked("//", prompts, table.view()), (FolderList{"//", "//sub/"}));
    EXPECT_TRUE(prompts.asked().empty());
}

TEST(FolderWalk, AFolderWhoseListingIsRefusedOrGoneIsDroppedOtherFailuresKeepIt)
{
    const struct {
        int failure;
        bool kept;
    } cases[] = {{70, false}, {76, false}, {75, true}, {5, true}};
    for (const auto& c : cases) {
        TableFileSystem table;
        table.folder("R/", 16, {"A", "B", "C"});
        table.folder("R/A/", 16, {"deep"});
        table.folder("R/A/deep/", 16);
        table.folder("R/B/", 16, {"lost"});
        table.folder("R/C/", 16);
        table.listingFailures.insert("R/B/", c.failure);
        platform::ScriptedPrompts prompts;

        // When kept, R/B/ stays in its place between R/A/ and R/C/.
        FolderList expected{"R/", "R/A/", "R/B/", "R/C/", "R/A/deep/"};
        if (!c.kept)
            expected.removeAll("R/B/");
        EXPECT_EQ(walked("R/", prompts, table.view()), expected) << c.failure;
        EXPECT_TRUE(prompts.asked().empty()) << c.failure;
    }
}

TEST(FolderWalk, ARefusedStartEntryGoesButTheEntriesAfterItAreStillWalked)
{
    TableFileSystem table;
    table.folder("X/", 16);
    table.folder("Y/", 16, {"y"});
    table.folder("Y/y/", 16);
    table.listingFailures.insert("X/", 70);
    platform::ScriptedPrompts prompts;

    // X is refused at both of its places in the start list, and both entries go; Y, between them,
    // is still walked.
    FolderList folders{"X/", "Y/", "X/"};
    GetSubDirectories2016(folders, true, prompts, table.view());
    EXPECT_EQ(folders, (FolderList{"Y/", "Y/y/"}));
}

TEST(FolderWalk, AFailureInsideIsReportedWithItsStatementAndTheWalkGoesOnAsIfTheTestPassed)
{
    TableFileSystem table;
    table.folder("R/", 16, {"A", "B"});
    table.folder("R/A/", 16, {"deep"});
    table.folder("R/A/deep/", 16);
    table.folder("R/B/", 16);
    // The first look at R/A/ (its folder test, about to list it) fails; the later ones do not.
    int looksAtA = 0;
    WalkFileSystem fileSystem = table.view();
    // A copy of the table's callback. The replacement below calls this copy, not
    // fileSystem.attributes, which would call itself.
    const auto attributes = fileSystem.attributes;
    fileSystem.attributes = [&](const QString& path) -> std::optional<int> {
        // Only the first look throws. Later looks at R/A/ reach the table, so the walk can still
        // list R/A/ and find deep.
        if (path == "R/A/" && ++looksAtA == 1)
            throw Failure(75, "");
        return attributes(path);
    };
    platform::ScriptedPrompts prompts;

    EXPECT_EQ(walked("R/", prompts, fileSystem), (FolderList{"R/", "R/A/", "R/B/", "R/A/deep/"}));
    const auto reports = prompts.messages();
    // One report for the one failure.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, procedures::errorReportText(filelist::LocationFolderWalk, 108, "Path/File access error"));
    EXPECT_EQ(reports[0].style, 48);
}

TEST(FolderWalk, ALinkIsFollowedUnlessItLeadsBackUpOrToAFolderWalkedAlready)
{
    MadeTree tree;
    tree.folder("R/a/b/c");
    tree.folder("R/x");
    tree.folder("R/y");
    tree.folder("Outside/inner");
    // These links lead to the file system root, to the start, to an ancestor and above the start;
    // none of them may be followed. to-y and to-x point at each other's folders, both outside
    // links share one target, and dangling points nowhere.
    tree.link("/", "R/a/b/c/z-root");
    tree.link(tree.path("R"), "R/a/to-start");
    tree.link(tree.path("R/a"), "R/a/b/to-parent");
    tree.link(tree.root(), "R/above-start");
    tree.link(tree.path("R/y"), "R/x/to-y");
    tree.link(tree.path("R/x"), "R/y/to-x");
    tree.link(tree.path("Outside"), "R/outside");
    tree.link(tree.path("Outside"), "R/x/outside-again");
    tree.link(tree.path("gone"), "R/dangling");
    platform::ScriptedPrompts prompts;

    // Each folder once, under the first name the walk reaches it by; the outside tree is walked.
    const QString r = tree.path("R/");
    // outside is walked under the first name that reaches it; x/to-y, x/outside-again and y/to-x
    // lead to folders already taken, and the links that lead up never appear.
    EXPECT_EQ(walked(r, prompts), (FolderList{r, r + "a/", r + "outside/", r + "x/", r + "y/", r + "a/b/",
                                              r + "outside/inner/", r + "a/b/c/"}));
    EXPECT_TRUE(prompts.asked().empty());
}

// Root reads every folder whatever its permission bits, so there the walk runs in a child process
// as an ordinary user.
FolderList walkedAsOrdinaryUser(const QString& start)
{
    // Without root rights, the walk runs in this process.
    if (geteuid() != 0) {
        platform::ScriptedPrompts prompts;
        return walked(start, prompts);
    }
    int channel[2];
    // A failure comes back as a one-element list, so the caller's comparison fails and shows it.
    if (pipe(channel) != 0)
        return {"pipe failed"};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // Supplementary groups first, then the group, then the user; once the user id is dropped,
        // the process could no longer change its groups.
        const gid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(2);
        platform::ScriptedPrompts prompts;
        const QByteArray result = walked(start, prompts).join('\n').toUtf8();
        const bool written = write(channel[1], result.constData(), result.size()) == result.size();
        // _exit ends the forked copy without running the parent's exit handlers or test teardown;
        // 2 and 3 mark which step failed.
        _exit(written ? 0 : 3);
    }
    // Closing the unused write end lets read see end of file once the child exits.
    close(channel[1]);
    QByteArray result;
    char buffer[4096];
    // The pipe is drained before waitpid, so a child writing more than the pipe holds cannot block
    // forever.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {"child failed"};
    // Paths come back joined by newlines and are split again here.
    return QString::fromUtf8(result).split('\n');
}

TEST(FolderWalk, AFolderThatRefusesListingIsDroppedWithEverythingBelow)
{
    MadeTree tree;
    tree.folder("R/open/inside");
    tree.folder("R/shut/inside");
    // Takes every right from shut, so an ordinary user cannot list it.
    ASSERT_TRUE(QFile::setPermissions(tree.path("R/shut"), QFileDevice::Permissions{}));

    const QString r = tree.path("R/");
    EXPECT_EQ(walkedAsOrdinaryUser(r), (FolderList{r, r + "open/", r + "open/inside/"}));
    // Gives back read, write and search rights to the owner, so the tree is not left unlistable.
    QFile::setPermissions(tree.path("R/shut"), QFile::Permissions(0x7700));
}

TEST(GetFiles, NamesOfTheFilesThatMatchAndOpen)
{
    MadeTree tree;
    tree.files({"b.ppt", "A.PPT", "c.pptx", "noext", ".hidden.ppt", "deck.odp", "~$lock.ppt"});
    tree.file("locked.ppt", testing::ReadOnly);
    tree.folder("folder.ppt");
    tree.fifo("pipe.ppt");
    tree.link(tree.path("b.ppt"), "link.ppt");
    tree.link(tree.path("gone"), "dangling.ppt");
    tree.folder("Empty");

    // Matching ignores case: A.PPT matches *.ppt, and *.PPT gives the same names. It takes hidden
    // dot files, the read-only file and a link to a file, and it passes over a folder, a FIFO and
    // a dangling link whose names match. *.* also matches noext. A trailing separator gives the
    // same result, and an empty or missing folder gives none.
    const struct {
        QString folder;
        QString pattern;
        QStringList names;
    } cases[] = {
        {tree.root(), "*.ppt", {".hidden.ppt", "A.PPT", "b.ppt", "link.ppt", "locked.ppt", "~$lock.ppt"}},
        {tree.root() + "/", "*.PPT", {".hidden.ppt", "A.PPT", "b.ppt", "link.ppt", "locked.ppt", "~$lock.ppt"}},
        {tree.root(), "*.*", {".hidden.ppt", "A.PPT", "b.ppt", "c.pptx", "deck.odp", "link.ppt", "locked.ppt",
                              "noext", "~$lock.ppt"}},
        {tree.root(), "*", {".hidden.ppt", "A.PPT", "b.ppt", "c.pptx", "deck.odp", "link.ppt", "locked.ppt",
                            "noext", "~$lock.ppt"}},
        {tree.root(), "*..ppt", {}},
        {tree.path("Empty"), "*.*", {}},
        {tree.path("missing"), "*.*", {}},
    };
    for (const auto& c : cases) {
        const FileNameArray found = GetFiles(c.folder, c.pattern);
        QStringList names;
        for (int i = 1; i <= found.upperBound(); ++i)
            names << found.at(i);
        EXPECT_EQ(names, c.names) << c.folder.toStdString() << " " << c.pattern.toStdString();
        // An empty result still has index 0, holding an empty string, and an upper bound of 0.
        if (c.names.isEmpty()) {
            EXPECT_EQ(found.upperBound(), 0);
            EXPECT_EQ(found.at(0), QString());
        }
    }
}

TEST(GetFiles, ManyMatchesAllComeBackInOrder)
{
    MadeTree tree;
    QStringList expected;
    for (int i = 1; i <= 101; ++i) {
        // Zero-padded, so name order is numeric order, from deck001.ppt to deck101.ppt.
        const QString name = QString("deck%1.ppt").arg(i, 3, 10, QLatin1Char('0'));
        tree.file(name);
        expected << name;
    }
    const FileNameArray found = GetFiles(tree.root(), "*.ppt");
    ASSERT_EQ(found.upperBound(), 101);
    EXPECT_EQ(found.at(1), expected.first());
    EXPECT_EQ(found.at(101), expected.last());
    // With matches, only 1 to upperBound are valid; both 0 and one past the end throw.
    EXPECT_THROW(found.at(102), Failure);
    EXPECT_THROW(found.at(0), Failure);
}

TEST(IsExistingFile, TrueOnlyForAFileThatOpens)
{
    MadeTree tree;
    tree.file("deck.ppt");
    tree.file("locked.ppt", QFileDevice::Permissions{});
    tree.folder("folder");
    tree.fifo("pipe");
    tree.link(tree.path("deck.ppt"), "link");
    tree.link(tree.path("gone"), "dangling");

    // A link to a file counts; a folder, a FIFO, a dangling link, a missing path and an empty path
    // do not.
    const struct {
        QString path;
        bool exists;
    } cases[] = {
        {tree.path("deck.ppt"), true},
        {tree.path("locked.ppt"), true},  // opened without reading, so no read right is needed
        {tree.path("link"), true},
        {tree.path("folder"), false},
        {tree.path("pipe"), false},  // and does not block
        {tree.path("dangling"), false},
        {tree.path("missing"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsExistingFile(c.path), c.exists) << c.path.toStdString();
}

TEST(HasBadCharacters, JudgesEachCodePoint)
{
    // Bad are code points below 32, 127 to 159, the question mark, and a surrogate without its
    // partner, whether high at the end or low at the start. An empty name, 32 to 126, 160 upward
    // and a full surrogate pair pass.
    const struct {
        QString name;
        bool bad;
    } cases[] = {
        {"", false},
        {"Quarterly Review", false},
        {QString::fromUtf8("日本語のスライド"), false},
        {QString::fromUtf8("\xF0\x9F\x93\x8A charts"), false},
        {QString(QChar(31)), true},
        {QString(QChar(32)), false},
        {QString(QChar(126)), false},
        {QString(QChar(127)), true},
        {QString(QChar(159)), true},
        {QString(QChar(160)), false},
        {"?", true},
        {QString("broken ") + QChar(0xD83D), true},  // half a surrogate pair: the name was not UTF-8
        {QString(QChar(0xDE00)) + "x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasBadCharacters(c.name), c.bad) << c.name.toStdString();
}

}  // namespace
}  // namespace veltrano::filelist
