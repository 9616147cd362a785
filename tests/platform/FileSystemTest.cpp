/*
 * Checks the platform file-system helpers against real entries made in a temporary folder. It
 * covers path normalizing, the numeric attributes of an entry, the existence and folder tests,
 * wildcard file search, subfolder listing and the open test. The fixture's helpers make files with
 * a chosen mode, folders, symbolic links and named pipes, because links, dangling links and pipes
 * are where the answers differ. Results are compared as exact values, including the order of
 * listed names and no value for paths that name nothing.
 */
#include "platform/FileSystem.h"

#include "common/Failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace veltrano::platform;

namespace {

// Keeps only the names, so tests compare listings as plain string lists; any Failure from
// subfolders passes straight to the caller.
QStringList subfolderNamesOf(const QString& folder)
{
    QStringList names;
    for (const Subfolder& subfolder : subfolders(folder))
        names.append(subfolder.name);
    return names;
}

class FileSystem : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // An empty permissions set, the default, leaves the created mode alone, so a test that wants
    // no permission bits must strip them separately.
    void makeFile(const QString& name, QFile::Permissions permissions = {})
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("x");
        file.close();
        if (permissions) {
            ASSERT_TRUE(file.setPermissions(permissions));
        }
    }
    void makeFolder(const QString& name) { ASSERT_TRUE(QDir(dir.path()).mkpath(name)); }
    void makeLink(const QString& target, const QString& name)
    {
        ASSERT_TRUE(QFile::link(target, path(name)));
    }
    void makeFifo(const QString& name)
    {
        ASSERT_EQ(mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
    }

    QTemporaryDir dir;
};

// Read bits only, so no one may write; that is what marks a file read-only.
constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

}  // namespace

TEST(NormalizePath, CollapsesEachPairOfSeparatorsLeftToRight)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"name.ppt", "name.ppt"},
        {"/", "/"},
        {"//", "/"},
        {"///", "//"},
        {"////", "//"},
        {"a///b", "a//b"},
        {"//home//user/deck.ppt", "/home/user/deck.ppt"},
        {"/home/user//Samples/", "/home/user/Samples/"},
        {"a/b/", "a/b/"},
        {"x////y//", "x//y/"},
    };
    // Each pair of separators, read left to right, becomes one. "///" has one pair plus a lone
    // slash, giving "//", and "x////y//" gives "x//y/". A single trailing separator stays.
    for (const auto& c : cases)
        EXPECT_EQ(NormalizePath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST_F(FileSystem, AttributesAreDerivedFromTheEntry)
{
    makeFile("plain.ppt");
    makeFile(".hidden.ppt");
    makeFile(".locked.ppt", ReadOnly);
    makeFile("locked.ppt", ReadOnly);
    makeFolder("folder");
    makeFolder(".dotfolder");
    makeLink(path("plain.ppt"), "link.ppt");
    makeLink(path("folder"), "folderlink");
    makeLink(path("missing"), "dangling");
    makeFifo("pipe");

    // The values follow the entry: a plain file is 32, a name starting with a dot adds 2, and
    // having no write bits adds 1. A folder is 16 in place of 32, and a link adds 1024 to its
    // target's value. A dangling link is 1024 alone, a pipe is 0, and a missing path or empty text
    // has no value.
    const struct {
        QString path;
        std::optional<int> expected;
    } cases[] = {
        {path("plain.ppt"), 32},
        {path(".hidden.ppt"), 34},
        {path(".locked.ppt"), 35},
        {path("locked.ppt"), 33},
        {path("folder"), 16},
        {path("folder/"), 16},
        {path(".dotfolder"), 18},
        {path("link.ppt"), 1024 | 32},
        {path("folderlink"), 1024 | 16},
        {path("folderlink/"), 1024 | 16},
        {path("dangling"), 1024},
        {path("pipe"), 0},
        {path("missing"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileAttributes(c.path), c.expected) << c.path.toStdString();

    // The root folder may or may not be writable by the test's user, so the read-only bit is
    // masked off before comparing.
    ASSERT_TRUE(fileAttributes(QStringLiteral("/")).has_value());
    EXPECT_EQ(*fileAttributes(QStringLiteral("/")) & ~AttributeReadOnly, AttributeDirectory);
}

TEST_F(FileSystem, ExistenceAndFolderTests)
{
    makeFile("deck.ppt");
    makeFolder("sub");
    makeLink(path("sub"), "sublink");
    makeLink(path("gone"), "dangling");

    // FileExists follows links, so a dangling link does not exist. IsFolder has no value where the
    // path names nothing, but gives false for a dangling link, whose entry itself is present.
    const struct {
        QString path;
        bool exists;
        std::optional<bool> isFolder;
    } cases[] = {
        {path("deck.ppt"), true, false},
        {path("sub"), true, true},
        {path("sub/"), true, true},
        {path("sublink"), true, true},
        {path("dangling"), false, false},
        {path("gone"), false, std::nullopt},
        {path("deck.ppt/x"), false, std::nullopt},
        {QString(), false, std::nullopt},
        {QStringLiteral("/"), true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toStdString();
        EXPECT_EQ(IsFolder(c.path), c.isFolder) << c.path.toStdString();
    }
}

TEST_F(FileSystem, FileSearchMatchesWildcardsCaseInsensitivelyAndSkipsFolders)
{
    // The names cover letter case, a leading dot, a doubled dot, a leading underscore and tilde, a
    // non-ASCII capital, and a name with no extension.
    for (const char* name : {"b.ppt", "a.ppt", "A.PPT", "c.pptx", "noext", ".hidden.ppt", "x..ppt", "_b.ppt",
                             "~$lock.ppt", "deck.odp", "ÄRGER.PPT"})
        makeFile(QString::fromUtf8(name));
    makeFolder("folder.ppt");
    makeLink(path("a.ppt"), "link.ppt");
    makeLink(path("folder.ppt"), "folderlink.ppt");
    makeLink(path("gone.ppt"), "dangling.ppt");
    makeFifo("pipe.ppt");  // found only as what opens as a file

    // Upper-cased order, as Windows lists names: "_" after the letters.
    const QStringList everything{".hidden.ppt", "A.PPT",  "a.ppt",  "b.ppt",      "c.pptx",   "deck.odp",
                                 "link.ppt",    "noext",  "x..ppt", "_b.ppt", "~$lock.ppt", "ÄRGER.PPT"};
    // "*" and "*.*" both match every file, including names without a dot. "*.ppt" leaves out
    // "c.pptx", so an extension must match whole. "?" matches one character, case is ignored for
    // non-ASCII letters too, and an empty pattern finds nothing. Folders, links to folders and
    // dangling links never appear.
    const struct {
        const char* pattern;
        QStringList expected;
    } cases[] = {
        {"*.*", everything},
        {"*", everything},
        {"*.ppt", {".hidden.ppt", "A.PPT", "a.ppt", "b.ppt", "link.ppt", "x..ppt", "_b.ppt", "~$lock.ppt", "ÄRGER.PPT"}},
        {"*.p*", {".hidden.ppt", "A.PPT", "a.ppt", "b.ppt", "c.pptx", "link.ppt", "x..ppt", "_b.ppt", "~$lock.ppt",
                  "ÄRGER.PPT"}},
        {"?.ppt", {"A.PPT", "a.ppt", "b.ppt"}},
        {"*..ppt", {"x..ppt"}},
        {"ärger.*", {"ÄRGER.PPT"}},
        {"*.PPTX", {"c.pptx"}},
        {"*.doc", {}},
        {"noext", {"noext"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findFiles(dir.path(), QString::fromUtf8(c.pattern)), c.expected) << c.pattern;
}

TEST_F(FileSystem, FileSearchInAMissingFolderFindsNothing)
{
    makeFile("plain.ppt");
    // A missing folder, or a path naming a file, gives an empty list and no failure, unlike the
    // subfolder listing.
    EXPECT_TRUE(findFiles(path("missing"), QStringLiteral("*.*")).isEmpty());
    EXPECT_TRUE(findFiles(path("plain.ppt"), QStringLiteral("*.*")).isEmpty());
}

TEST_F(FileSystem, NamesThatAreNotUtf8AreLeftOut)
{
    // Its decoded text would name a different entry, or none.
    const QByteArray badFile = QFile::encodeName(dir.path()) + "/bad\xff.ppt";
    const QByteArray badFolder = QFile::encodeName(dir.path()) + "/badfolder\xfe";
    // Raw POSIX calls make these entries, since the names must hold bytes that are not valid
    // UTF-8.
    const int fd = open(badFile.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(mkdir(badFolder.constData(), 0700), 0);
    makeFile("good.ppt");
    makeFolder("goodfolder");

    // Only the entries whose names are valid UTF-8 are listed.
    EXPECT_EQ(findFiles(dir.path(), QStringLiteral("*.*")), QStringList{"good.ppt"});
    EXPECT_EQ(subfolderNamesOf(dir.path()), QStringList{"goodfolder"});

    // QTemporaryDir cannot remove what it cannot name either.
    unlink(badFile.constData());
    rmdir(badFolder.constData());
}

TEST_F(FileSystem, SubfoldersComeSortedWithLinksAndHiddenOnes)
{
    for (const char* name : {"beta", "Alpha", "alpha", ".git", "~tmp"})
        makeFolder(QString::fromUtf8(name));
    makeFile("file.ppt");
    makeLink(path("beta"), "gamma");
    makeLink(path("file.ppt"), "filelink");
    makeLink(path("nowhere"), "dangling");

    // Links to folders count as subfolders; links to files and dangling links do not. The order
    // puts ".git" first, "Alpha" before "alpha" and "~tmp" last.
    EXPECT_EQ(subfolderNamesOf(dir.path()), (QStringList{".git", "Alpha", "alpha", "beta", "gamma", "~tmp"}));
    // A doubled trailing separator lists the same folder.
    EXPECT_EQ(subfolderNamesOf(dir.path() + "//"), subfolderNamesOf(dir.path()));
    // A folder with no subfolders lists nothing.
    EXPECT_TRUE(subfolderNamesOf(path("beta")).isEmpty());
}

TEST_F(FileSystem, ListingAMissingFolderIsPathNotFound)
{
    makeFile("file.ppt");
    for (const QString& folder : {path("missing"), path("file.ppt")}) {
        try {
            subfolderNamesOf(folder);
            ADD_FAILURE() << "no failure for " << folder.toStdString();
        } catch (const veltrano::Failure& failure) {
            // Both a missing folder and a file raise failure 76.
            EXPECT_EQ(failure.number(), 76) << folder.toStdString();
        }
    }
}

TEST_F(FileSystem, OpenTestIsTrueOnlyForRegularFilesAndNeverBlocks)
{
    makeFile("deck.ppt");
    // makeFile skips an empty permissions set, so the next line strips every permission bit
    // itself.
    makeFile("locked.ppt", QFile::Permissions{});
    ASSERT_TRUE(QFile::setPermissions(path("locked.ppt"), QFile::Permissions{}));
    makeFolder("folder");
    makeLink(path("deck.ppt"), "link.ppt");
    makeLink(path("none"), "dangling");
    makeFifo("pipe");  // opening it for reading would wait for a writer

    // The open test is true only for regular files, reached directly or through a link, even one
    // with no permission bits. Folders, dangling links, pipes, the character device /dev/null and
    // empty text all give false, and the pipe must return without waiting for a writer.
    const struct {
        QString path;
        bool expected;
    } cases[] = {
        {path("deck.ppt"), true},
        {path("locked.ppt"), true},
        {path("link.ppt"), true},
        {path("folder"), false},
        {path("folder/"), false},
        {path("dangling"), false},
        {path("none"), false},
        {path("pipe"), false},
        {QStringLiteral("/dev/null"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canOpenFile(c.path), c.expected) << c.path.toStdString();
}
