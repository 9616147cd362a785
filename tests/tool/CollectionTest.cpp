// Which files a run takes from the paths it is given, in which order, and what it says about
// the ones it cannot reach.
#include "FileCollection.h"
#include "MixedSet.h"
#include "Options.h"
#include "Run.h"
#include "ToolProcess.h"

#include "DeckBuilder.h"
#include "DeckChecks.h"
#include "Scratch.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

namespace veltrano::rotate::testing {
namespace {

namespace fs = std::filesystem;
using engine::testing::buildDeck;
using engine::testing::ScratchFolder;
using engine::testing::writeFile;

// The files a dry run names, in its order (read back from --json).
std::vector<std::string> pathsNamedBy(const ToolRun& run)
{
    std::vector<std::string> paths;
    // Every output line must be a JSON object with a "path"; parse or at throws otherwise and
    // fails the test.
    for (const std::string& line : linesOf(run.out))
        paths.push_back(nlohmann::json::parse(line).at("path"));
    return paths;
}

TEST(Collection, FolderWalkTakesPresentationsByExtensionInSortedOrder)
{
    ScratchFolder scratch;
    const fs::path root = scratch.path() / "decks";
    // "empty" adds nothing to the walk; "z folder" checks a name with a space.
    for (const char* folder : {"decks/sub/deeper", "decks/z folder", "decks/empty"})
        fs::create_directories(scratch.path() / folder);
    // Extensions match whatever their case (A.PPTX, show.PpSx) and include templates, shows, macro
    // decks and the ODF kinds.
    for (const char* name : {"decks/b.pptx", "decks/A.PPTX", "decks/sub/c.odp", "decks/sub/deeper/d.fodp",
                             "decks/z folder/e.potx", "decks/show.PpSx", "decks/macro.pptm", "decks/tpl.otp"})
        buildDeck(scratch.file(name));
    // None of these is taken in the walk: a second extension after .pptx, a file named just pptx,
    // and one named .pptx.
    for (const char* name : {"decks/notes.txt", "decks/b.pptx.bak", "decks/pptx", "decks/.pptx"})
        writeFile(scratch.file(name), "not a deck");
    // A named file is taken whatever its name: the content tells what it is.
    writeFile(scratch.file("named.txt"), "not a deck");

    // A dry run with --json writes nothing and prints one object per file.
    const ToolRun run = runTool({"-r", "-n", "--json", root.string(), scratch.file("named.txt")});
    const std::string r = root.string() + "/";
    // Paths sort as whole strings, so uppercase A comes before b and a subfolder's files fall
    // between files by name ("show.PpSx" before "sub/c.odp", "tpl.otp" after "sub/deeper"); the
    // named file follows the folder's files, in argument order.
    EXPECT_EQ(pathsNamedBy(run),
              (std::vector<std::string> {r + "A.PPTX", r + "b.pptx", r + "macro.pptm", r + "show.PpSx",
                                         r + "sub/c.odp", r + "sub/deeper/d.fodp", r + "tpl.otp",
                                         r + "z folder/e.potx", scratch.file("named.txt")}));
    EXPECT_EQ(run.exitCode, 1);  // named.txt is not a presentation

    // Without -r a folder is reported and the files named beside it are still done.
    const ToolRun flat = runTool({root.string(), scratch.file("decks/b.pptx")});
    // The folder counts as one failed file, so the summary says "2 files" with 1 failed.
    EXPECT_EQ(flat.exitCode, 1);
    EXPECT_EQ(linesOf(flat.out),
              (std::vector<std::string> {
                  "failed: " + root.string() + ": \"" + root.string()
                      + "\" is a folder; add -r (--recursive) to work on the presentations in it. (failure 75)",
                  "re-oriented: " + scratch.file("decks/b.pptx"),
                  "2 files: 1 re-oriented, 0 already as asked, 0 refused, 1 failed"}));
}

TEST(Collection, LinksToFoldersAreFollowedOnlyWhenAskedAndEveryFileIsTakenOnce)
{
    ScratchFolder scratch;
    fs::create_directories(scratch.path() / "real");
    buildDeck(scratch.file("real/x.pptx"));
    // This link leads back to the scratch top, a loop when links are followed.
    fs::create_directory_symlink("..", scratch.path() / "real" / "loop");  // back to the top
    fs::create_directory_symlink("real", scratch.path() / "linked");
    // One link to a real deck and one that points at nothing.
    fs::create_symlink("real/x.pptx", scratch.path() / "z-alias.pptx");
    fs::create_symlink("gone.pptx", scratch.path() / "broken.pptx");

    const std::string top = scratch.path().string();
    // Without --follow-links the folder links and z-alias.pptx are left out, yet the dangling
    // broken.pptx is listed.
    const ToolRun plain = runTool({"-r", "-n", "--json", top});
    EXPECT_EQ(pathsNamedBy(plain), (std::vector<std::string> {top + "/broken.pptx", top + "/real/x.pptx"}));
    const auto lines = linesOf(plain.out);
    ASSERT_EQ(lines.size(), 2u);
    // The dangling link is first in sorted order and fails with 53.
    EXPECT_EQ(nlohmann::json::parse(lines[0]).at("failure").at("number"), 53) << lines[0];

    // The loop ends, the linked folder is walked under its first name, x.pptx is taken once.
    const ToolRun following = runTool({"-r", "-n", "--json", "--follow-links", top, top + "/real/x.pptx"});
    // "linked" sorts before "real" and "z-alias.pptx", so x.pptx is first reached as
    // linked/x.pptx; the alias and the explicit real/x.pptx argument name the same file and are
    // dropped.
    EXPECT_EQ(pathsNamedBy(following), (std::vector<std::string> {top + "/broken.pptx", top + "/linked/x.pptx"}));
}

TEST(Collection, FollowedLinksNeverLeadBackUpAndEachFolderIsWalkedOnce)
{
    ScratchFolder scratch;
    for (const char* folder : {"decks/a/b/c", "decks/x", "decks/y", "outside"})
        fs::create_directories(scratch.path() / folder);
    for (const char* name : {"decks/one.pptx", "decks/a/b/c/two.pptx", "decks/x/three.pptx", "decks/y/four.pptx",
                             "outside/five.pptx"})
        buildDeck(scratch.file(name));
    const fs::path decks = scratch.path() / "decks";
    // Links to the root, to the start folder, to an ancestor within it and to above it must not be
    // walked.
    fs::create_directory_symlink("/", decks / "a/b/c/z-root");
    fs::create_directory_symlink(decks, decks / "a/to-start");
    fs::create_directory_symlink(decks / "a", decks / "a/b/to-parent");
    fs::create_directory_symlink(scratch.path(), decks / "a/above-start");
    // x and y link to each other; y is walked once, as x/to-y, and to-x inside it leads to x,
    // already walked.
    fs::create_directory_symlink(decks / "y", decks / "x/to-y");
    fs::create_directory_symlink(decks / "x", decks / "y/to-x");
    // The outside tree is walked once, under "outside", which sorts before "x/outside-again".
    fs::create_directory_symlink(scratch.path() / "outside", decks / "outside");
    fs::create_directory_symlink(scratch.path() / "outside", decks / "x/outside-again");
    // This dangling folder link adds no failure: the run still exits 0.
    fs::create_directory_symlink(scratch.path() / "gone", decks / "dangling");

    // Depth first in name order: y is first reached through x/to-y, the outside tree through "outside".
    const ToolRun run = runTool({"-r", "-n", "--json", "--follow-links", decks.string()});
    const std::string d = decks.string() + "/";
    EXPECT_EQ(pathsNamedBy(run), (std::vector<std::string> {d + "a/b/c/two.pptx", d + "one.pptx",
                                                            d + "outside/five.pptx", d + "x/three.pptx",
                                                            d + "x/to-y/four.pptx"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(Collection, UnreadableFolderIsReportedAndTheRestDone)
{
    ScratchFolder scratch;
    for (const char* folder : {"a", "b-locked", "c"})
        fs::create_directories(scratch.path() / folder);
    for (const char* name : {"a/one.pptx", "b-locked/hidden.pptx", "c/two.pptx"})
        buildDeck(scratch.file(name));
    // As root the program runs as nobody, for whom the permission bits hold: make the rest
    // reachable and writable for it.
    for (const char* path : {"", "a", "c"})
        ::chmod((scratch.path() / path).c_str(), 0777);
    for (const char* name : {"a/one.pptx", "c/two.pptx"})
        ::chmod(scratch.file(name).c_str(), 0666);
    ::chmod(scratch.file("b-locked").c_str(), 0);

    const ToolRun run = runTool({"-r", "-j2", scratch.path().string()}, {.asOtherUserWhenRoot = true});
    EXPECT_EQ(run.exitCode, 1);
    const std::string locked = scratch.file("b-locked");
    // Despite two jobs the lines come in path order, the locked folder in its sorted place with
    // failure 70, counted as one of 3 files.
    EXPECT_EQ(linesOf(run.out), (std::vector<std::string> {
                                    "re-oriented: " + scratch.file("a/one.pptx"),
                                    "failed: " + locked + ": The folder \"" + locked
                                        + "\" cannot be read (permission denied); the files in it were not worked on. "
                                          "(failure 70)",
                                    "re-oriented: " + scratch.file("c/two.pptx"),
                                    "3 files: 2 re-oriented, 0 already as asked, 0 refused, 1 failed"}));
    // 6858000 EMU is 7.5 in (6858000 / 914400), the portrait width, so the file after the failing
    // folder was written.
    EXPECT_EQ(engine::testing::pageSizesOnDisk(scratch.file("c/two.pptx")).slideWidth, 6858000);
}

TEST(Collection, FileThatVanishesDuringTheRunIsReportedAndTheRestDone)
{
    ScratchFolder scratch;
    const auto decks = buildMixedSet(scratch.file("set"));
    // Entries are collected before the removal, so classic.pptx is still on the list when the run
    // starts.
    const std::vector<Entry> entries = collectEntries({scratch.file("set")}, {.recursive = true});
    ASSERT_EQ(entries.size(), decks.size());
    fs::remove(scratch.file("set/classic.pptx"));

    std::ostringstream out;
    Options options;
    options.jobs = 2;
    const Tally tally = runEntries(entries, options, {out});
    // The mixed set expects five re-oriented; classic.pptx was one, leaving 4, and it joins
    // broken.pptx among the failed.
    EXPECT_EQ(tally.failed, 2u);  // broken.pptx and the vanished one
    EXPECT_EQ(tally.reoriented, 4u);
    const auto lines = linesOf(out.str());
    // One line per deck and no summary line, so 9 lines; lines[1] is classic.pptx, second in
    // sorted order after broken.pptx.
    ASSERT_EQ(lines.size(), decks.size());
    EXPECT_EQ(lines[1].rfind("failed: " + scratch.file("set/classic.pptx") + ": ", 0), 0u) << lines[1];
    // A vanished file fails with 53, the same number as a dangling link.
    EXPECT_NE(lines[1].find("(failure 53)"), std::string::npos) << lines[1];
    EXPECT_EQ(lines.back(), "re-oriented: " + scratch.file("set/wide.pptx"));
}

}  // namespace
}  // namespace veltrano::rotate::testing
