// The package layer on its own: what a save leaves on disk, whatever the format above it.
#include "Scratch.h"
#include "ZipFixture.h"

#include "engine/EngineFailure.h"
#include "engine/ProcessSetup.h"
#include "engine/package/Replacements.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ZipPackage.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>

namespace veltrano::engine {
namespace {

using testing::ScratchFolder;
using testing::readFile;
using testing::writeFile;

std::string incompressible(std::size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

int failureNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Failure& failure) {
        EXPECT_FALSE(failure.description().empty());
        return failure.number();
    }
    return 0;
}

std::unique_ptr<ZipPackage> openPackage(const std::string& path, PackageLimits limits = {})
{
    return std::make_unique<ZipPackage>(std::make_unique<SourceFile>(path), limits);
}

class PackageSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::writeZip(deck, {{"mimetype", "application/x-test", true},
                                 {"content.xml", "<doc>old</doc>"},
                                 {"media/picture.bin", incompressible(300000), true},
                                 {"notes.xml", std::string(5000, 'n')}});
    }

    ScratchFolder scratch;
    std::string deck = scratch.file("deck.pptx");
};

TEST_F(PackageSave, RewritesOnlyTheReplacedPartAndCopiesTheOthersAsStored)
{
    const auto before = testing::rawEntries(deck);
    openPackage(deck)->save({{"content.xml", "<doc>new</doc>"}});
    const auto after = testing::rawEntries(deck);

    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].name, before[i].name);
        if (after[i].name != "content.xml") {
            EXPECT_EQ(after[i], before[i]) << after[i].name;
        }
    }
    EXPECT_EQ(testing::entryBytes(deck, "content.xml"), "<doc>new</doc>");
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"deck.pptx"});
}

TEST_F(PackageSave, ReplacedPartsAreDeflatedAndReadBackWhateverTheirSize)
{
    std::string text;
    while (text.size() < (2u << 20))
        text += "<a:p><a:r><a:t>line " + std::to_string(text.size() % 977) + "</a:t></a:r></a:p>";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""}, {"small", "<doc>new</doc>"}, {"2 MB of text", text}, {"incompressible", incompressible(300000)}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        openPackage(deck)->save({{"content.xml", bytes}, {"notes.xml", bytes + "n"}});
        EXPECT_TRUE(testing::isConsistentZip(deck));
        for (const auto& entry : testing::rawEntries(deck)) {
            if (entry.name == "content.xml" || entry.name == "notes.xml") {
                EXPECT_EQ(entry.method, ZIP_CM_DEFLATE) << entry.name;
            }
        }
        EXPECT_TRUE(testing::entryBytes(deck, "content.xml") == bytes);
        EXPECT_TRUE(testing::entryBytes(deck, "notes.xml") == bytes + "n");
        EXPECT_TRUE(openPackage(deck)->read("content.xml") == bytes);  // and by the package's own way
    }
}

// Parts are deflated in the background as soon as they are set: a part set again is saved as
// last set, and a part set and left is saved too.
TEST_F(PackageSave, APartSetAgainIsSavedAsLastSet)
{
    BackgroundWork work;
    Replacements replacements(work);
    replacements.set("content.xml", "<doc>first</doc>");
    replacements.set("notes.xml", std::string(70000, 'x'));
    replacements.set("content.xml", "<doc>second</doc>");
    openPackage(deck)->save(replacements);
    EXPECT_EQ(testing::entryBytes(deck, "content.xml"), "<doc>second</doc>");
    EXPECT_TRUE(testing::entryBytes(deck, "notes.xml") == std::string(70000, 'x'));
    EXPECT_TRUE(testing::isConsistentZip(deck));
}

TEST_F(PackageSave, ReplacedStoredPartStaysStored)
{
    openPackage(deck)->save({{"MIMETYPE", "application/x-other"}});
    const auto after = testing::rawEntries(deck);
    EXPECT_EQ(after.front().name, "mimetype");
    EXPECT_EQ(after.front().method, 0);
    EXPECT_EQ(after.front().compressed, "application/x-other");
}

TEST_F(PackageSave, NothingToReplaceWritesNothing)
{
    struct stat before {};
    ::stat(deck.c_str(), &before);
    const std::string bytes = readFile(deck);
    openPackage(deck)->save({});
    struct stat after {};
    ::stat(deck.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_TRUE(readFile(deck) == bytes) << "the file was changed";
}

// The descriptors this process holds on files that are gone from their folder in `folder`.
std::vector<std::string> descriptorsOnReplacedFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind(folder, 0) == 0 && target.find(" (deleted)") != std::string::npos)
            found.push_back(target);
    }
    return found;
}

// The old file is closed a moment after a save has replaced it (a batch does not wait for its
// blocks to be freed), but closed all the same: a batch of thousands of decks must not run out
// of descriptors.
TEST_F(PackageSave, ReplacedOriginalsAreClosed)
{
    for (int i = 0; i < 20; ++i)
        openPackage(deck)->save({{"content.xml", "<doc>" + std::to_string(i) + "</doc>"}});
    EXPECT_EQ(testing::entryBytes(deck, "content.xml"), "<doc>19</doc>");
    std::vector<std::string> open = descriptorsOnReplacedFiles(scratch.path());
    for (int wait = 0; wait < 200 && !open.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        open = descriptorsOnReplacedFiles(scratch.path());
    }
    EXPECT_EQ(open, std::vector<std::string>{});
}

TEST_F(PackageSave, KeepsPermissionsAndReplacesTheTargetOfASymbolicLink)
{
    ::chmod(deck.c_str(), 0640);
    const std::string link = scratch.file("link.pptx");
    ASSERT_EQ(::symlink("deck.pptx", link.c_str()), 0);

    openPackage(link)->save({{"content.xml", "<doc>new</doc>"}});

    struct stat linkStatus {};
    ::lstat(link.c_str(), &linkStatus);
    EXPECT_TRUE(S_ISLNK(linkStatus.st_mode));
    struct stat target {};
    ::stat(deck.c_str(), &target);
    EXPECT_EQ(target.st_mode & 07777, 0640u);
    EXPECT_EQ(testing::entryBytes(deck, "content.xml"), "<doc>new</doc>");
    EXPECT_EQ(scratch.names(), (std::vector<std::string>{"deck.pptx", "link.pptx"}));
}

struct SaveFault {
    const char* name;
    std::function<void(const std::string& deck, const ScratchFolder&)> spoil;
    int expected;
};

TEST_F(PackageSave, RefusedSaveLeavesTheOriginalAndNoTemporaryFile)
{
    const SaveFault faults[] = {
        {"read-only file", [](const std::string& d, const ScratchFolder&) { ::chmod(d.c_str(), 0444); },
         failure::PermissionDenied},
        {"read-only folder",
         [](const std::string&, const ScratchFolder& s) { ::chmod(s.path().c_str(), 0555); },
         failure::PermissionDenied},
        {"changed in place",
         [](const std::string& d, const ScratchFolder&) {
             std::string bytes = readFile(d);
             bytes.back() ^= 1;
             writeFile(d, bytes);
         },
         failure::ChangedByAnotherProgram},
        {"replaced by another file",
         [](const std::string& d, const ScratchFolder& s) {
             writeFile(s.file("other"), readFile(d));
             ::rename(s.file("other").c_str(), d.c_str());
         },
         failure::ChangedByAnotherProgram},
    };
    // A save whose new file was begun before the fault (while the pages were mapped) as well,
    // here and on a second thread.
    enum Begun { no, here, onSecondThread };
    const char* const begunAs[] = {"no new file begun", "new file begun here", "new file begun on a second thread"};
    for (const Begun begun : {no, here, onSecondThread}) {
        for (const SaveFault& fault : faults) {
            SCOPED_TRACE(std::string(fault.name) + ", " + begunAs[begun]);
            SetUp();
            ::chmod(scratch.path().c_str(), 0700);
            ::chmod(deck.c_str(), 0644);
            auto package = openPackage(deck);
            BackgroundWork work;
            Replacements replacements(work);
            std::unique_ptr<ZipRewrite> rewrite;
            if (begun != no) {
                rewrite = package->beginRewrite({"content.xml"}, begun == onSecondThread ? &work : nullptr);
                ASSERT_NE(rewrite, nullptr);
            }
            fault.spoil(deck, scratch);
            const std::string spoiled = readFile(deck);
            replacements.set("content.xml", "<doc>new</doc>");
            EXPECT_EQ(failureNumberOf([&] { package->save(replacements, std::move(rewrite)); }), fault.expected);
            EXPECT_TRUE(readFile(deck) == spoiled) << "the file was changed";
            EXPECT_EQ(scratch.names(), std::vector<std::string>{"deck.pptx"});
        }
    }
}

// The new file begun before the parts are made holds everything that cannot change first, so
// the disk writes it meanwhile, and what might change after it. Whatever was replaced, in or out
// of what might change, or left as it was, the saved archive is whole and its untouched entries
// are byte for byte the same. A part replaced that was copied already has the file written anew,
// with only the replaced parts at its end.
TEST_F(PackageSave, ABegunNewFileTakesWhateverIsReplaced)
{
    struct Case {
        const char* what;
        std::vector<std::string> mayChange;
        std::map<std::string, std::string> replaced;
        std::vector<std::string> lying;  // the entries as they lie in the saved file
    };
    const Case cases[] = {
        {"the parts that might change", {"content.xml", "notes.xml"},
         {{"content.xml", "<doc>new</doc>"}, {"notes.xml", "n"}},
         {"mimetype", "media/picture.bin", "content.xml", "notes.xml"}},
        {"one of them", {"content.xml", "notes.xml"}, {{"notes.xml", "n"}},
         {"mimetype", "media/picture.bin", "content.xml", "notes.xml"}},
        {"a part nobody expected to change", {"content.xml"}, {{"notes.xml", "n"}},
         {"mimetype", "content.xml", "media/picture.bin", "notes.xml"}},
        {"a stored part", {"mimetype"}, {{"mimetype", "application/x-other"}},
         {"content.xml", "media/picture.bin", "notes.xml", "mimetype"}},
    };
    for (const bool onSecondThread : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (onSecondThread ? ", begun on a second thread" : ""));
            SetUp();
            const auto before = testing::rawEntries(deck);
            auto package = openPackage(deck);
            BackgroundWork work;
            Replacements replacements(work);
            auto rewrite = package->beginRewrite(c.mayChange, onSecondThread ? &work : nullptr);
            ASSERT_NE(rewrite, nullptr);
            for (const auto& [name, bytes] : c.replaced)
                replacements.set(name, bytes);
            package->save(replacements, std::move(rewrite));

            EXPECT_TRUE(testing::isConsistentZip(deck));
            const auto after = testing::rawEntries(deck);
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].name, before[i].name);
                const auto replaced = c.replaced.find(after[i].name);
                if (replaced == c.replaced.end()) {
                    EXPECT_EQ(after[i], before[i]) << after[i].name;
                } else {
                    EXPECT_EQ(testing::entryBytes(deck, after[i].name), replaced->second);
                }
            }
            EXPECT_EQ(testing::entriesAsTheyLie(deck), c.lying);
            EXPECT_EQ(scratch.names(), std::vector<std::string>{"deck.pptx"});
        }
    }
}

// The copy of what cannot change finds the original shorter than it was: the save fails as
// changed by another program, whichever thread made the copy, and leaves the file as it found it.
TEST_F(PackageSave, ABegunNewFileThatFindsTheOriginalCutShortFailsTheSave)
{
    for (const bool onSecondThread : {false, true}) {
        SCOPED_TRACE(onSecondThread ? "begun on a second thread" : "begun here");
        SetUp();
        auto package = openPackage(deck);
        const std::string original = readFile(deck);
        writeFile(deck, original.substr(0, original.size() / 2));  // the same file, cut short
        const std::string spoiled = readFile(deck);
        BackgroundWork work;
        Replacements replacements(work);
        auto rewrite = package->beginRewrite({"content.xml"}, onSecondThread ? &work : nullptr);
        replacements.set("content.xml", "<doc>new</doc>");
        EXPECT_EQ(failureNumberOf([&] { package->save(replacements, std::move(rewrite)); }),
                  failure::ChangedByAnotherProgram);
        EXPECT_TRUE(readFile(deck) == spoiled) << "the file was changed";
        EXPECT_EQ(scratch.names(), std::vector<std::string>{"deck.pptx"});
    }
}

// Started and never saved (the mapping failed): nothing is left beside the original.
TEST_F(PackageSave, ABegunNewFileNotSavedLeavesNothing)
{
    const std::string original = readFile(deck);
    for (const bool onSecondThread : {false, true}) {
        SCOPED_TRACE(onSecondThread ? "begun on a second thread" : "begun here");
        BackgroundWork work;
        auto package = openPackage(deck);
        auto rewrite = package->beginRewrite({"content.xml"}, onSecondThread ? &work : nullptr);
        ASSERT_NE(rewrite, nullptr);
        rewrite.reset();
        EXPECT_TRUE(readFile(deck) == original) << "the file was changed";
        EXPECT_EQ(scratch.names(), std::vector<std::string>{"deck.pptx"});
    }
}

// A write that fails part-way: the file size limit is hit while the new archive is written.
// With SIGXFSZ ignored (as the programs' set-up does) the save fails with "disk full"; with its default action the process is
// killed mid-write. Either way the original stays as it was and no temporary file is left.
TEST_F(PackageSave, WriteCutShortLeavesTheOriginal)
{
    const std::string original = readFile(deck);
    for (const bool ignoreSignal : {true, false}) {
        SCOPED_TRACE(ignoreSignal ? "SIGXFSZ ignored" : "killed by SIGXFSZ");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The programs' own set-up is what ignores it.
            if (ignoreSignal)
                prepareProcessForEngine();
            else
                std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit {100000, 100000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const int number = failureNumberOf([&] { openPackage(deck)->save({{"content.xml", "<doc>new</doc>"}}); });
            ::_exit(number == failure::DiskFull ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (ignoreSignal) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        }
        EXPECT_TRUE(readFile(deck) == original) << "the file was changed";
        EXPECT_EQ(scratch.names(), std::vector<std::string>{"deck.pptx"});
    }
}

// Archives as other programs write them. Untouched entries keep every byte (header, data,
// descriptor, extra fields, comments) wherever they lie, the directory keeps its order and the
// archive its comment; bytes before the first entry are not an entry and need not stay.
TEST(PackageSaveLayouts, KeepsUntouchedEntriesByteForByteWhateverTheLayout)
{
    using Descriptor = testing::HandEntry::Descriptor;
    const std::string extra("UT\x05\x00\x01\x00\x00\x00\x5a", 9);
    const std::vector<testing::HandEntry> entries = {
        {"[Content_Types].xml", "<Types/>", Descriptor::WithSignature, extra, extra, "first"},
        {"ppt/presentation.xml", "<old/>", Descriptor::WithoutSignature, "", "", ""},
        {"ppt/media/image1.png", incompressible(70000), Descriptor::None, "", "", ""},
        {"docProps/app.xml", "<app/>", Descriptor::WithoutSignature, "", extra, "last"},
    };
    struct Case {
        const char* what;
        testing::HandZip zip;
        bool entriesStayAsTheyLie;
    };
    const Case cases[] = {
        {"in directory order", {entries, {}, "", "archive comment"}, true},
        {"in another order than the directory", {entries, {2, 0, 3, 1}, "", ""}, true},
        {"with a long archive comment", {entries, {}, "", std::string(3000, 'c')}, true},
        {"after bytes that are no entry", {entries, {}, std::string(1000, 'x'), "c"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::string deck = scratch.file("deck.pptx");
        const std::vector<std::string> lying = testing::writeHandZip(deck, c.zip);
        ASSERT_TRUE(testing::isConsistentZip(deck));

        openPackage(deck)->save({{"ppt/presentation.xml", "<new/>"}});

        EXPECT_TRUE(testing::isConsistentZip(deck));
        const auto after = testing::rawEntries(deck);
        ASSERT_EQ(after.size(), entries.size());
        const std::string file = readFile(deck);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(after[i].name, entries[i].name);
            if (i == 1)
                continue;
            EXPECT_TRUE(testing::entryBytes(deck, entries[i].name) == entries[i].bytes) << entries[i].name;
            if (c.entriesStayAsTheyLie) {
                EXPECT_NE(file.find(lying[i]), std::string::npos) << entries[i].name << " was rewritten";
            }
        }
        EXPECT_EQ(testing::entryBytes(deck, "ppt/presentation.xml"), "<new/>");
        EXPECT_EQ(testing::archiveComment(deck), c.zip.comment);
        EXPECT_EQ(testing::entryComment(deck, "[Content_Types].xml"), "first");
        EXPECT_EQ(testing::entryComment(deck, "docProps/app.xml"), "last");
        EXPECT_EQ(scratch.names(), std::vector<std::string>{"deck.pptx"});
    }
}

TEST(PackageRead, RefusesPartsBeyondTheLimitsAndBrokenArchives)
{
    ScratchFolder scratch;
    const std::string big = scratch.file("big.pptx");
    testing::writeZip(big, {{"content.xml", std::string(5000, 'x')}});
    const std::string bomb = scratch.file("bomb.pptx");
    testing::writeZip(bomb, {{"content.xml", std::string(4 << 20, ' ')}});
    const std::string truncated = scratch.file("truncated.pptx");
    writeFile(truncated, readFile(big).substr(0, 60));

    EXPECT_EQ(failureNumberOf([&] { openPackage(big, {1000, 200, 1 << 20})->read("content.xml"); }),
              failure::TooLarge);
    EXPECT_EQ(failureNumberOf([&] { openPackage(bomb)->read("content.xml"); }), failure::Damaged);
    EXPECT_EQ(failureNumberOf([&] { openPackage(big)->read("missing.xml"); }), failure::Damaged);
    EXPECT_EQ(failureNumberOf([&] { openPackage(truncated); }), failure::Damaged);
    EXPECT_EQ(failureNumberOf([&] { openPackage(scratch.file("absent.pptx")); }), failure::FileNotFound);
    EXPECT_EQ(openPackage(big)->read("CONTENT.xml"), std::string(5000, 'x'));
}

// Overwrites a 32-bit field of the single entry's local header and of its directory record.
void patchEntryField(const std::string& path, std::size_t localOffset, std::size_t directoryOffset,
                     std::uint32_t value)
{
    std::string bytes = readFile(path);
    const auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    put(bytes.find("PK\x03\x04") + localOffset);
    put(bytes.find("PK\x01\x02") + directoryOffset);
    writeFile(path, bytes);
}

// A deflated part that is not what its record says: damaged when its content is, read as it
// is when only its recorded size is wrong (the checksum vouches for the content).
TEST(PackageRead, DeflatedPartsThatDoNotMatchTheirRecord)
{
    ScratchFolder scratch;
    const std::string text = "<doc>" + std::string(20000, 'a') + incompressible(3000) + "</doc>";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
        int failure;
    };
    const Case cases[] = {
        {"wrong checksum", [](const std::string& path) { patchEntryField(path, 14, 16, 0x12345678); },
         failure::Damaged},
        {"claims fewer bytes", [](const std::string& path) { patchEntryField(path, 22, 24, 1000); }, 0},
        {"claims more bytes", [](const std::string& path) { patchEntryField(path, 22, 24, 30000); }, 0},
        {"garbled data",
         [](const std::string& path) {
             std::string bytes = readFile(path);
             for (std::size_t i = 0; i < 64; ++i)
                 bytes[200 + i] = static_cast<char>(bytes[200 + i] ^ 0x5a);
             writeFile(path, bytes);
         },
         failure::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string deck = scratch.file("deck.pptx");
        testing::writeZip(deck, {{"content.xml", text}});
        EXPECT_EQ(openPackage(deck)->read("content.xml"), text);
        c.damage(deck);
        std::string read;
        EXPECT_EQ(failureNumberOf([&] { read = openPackage(deck)->read("content.xml"); }), c.failure);
        if (c.failure == 0) {
            EXPECT_EQ(read, text);
        }
    }
}

}  // namespace
}  // namespace veltrano::engine
