// Every file of the shared corpus either re-orients faithfully or is refused with a clear
// description and left byte for byte as it was. Skipped when the corpus is absent.
#include "BatchRun.h"
#include "DeckChecks.h"
#include "PartTrees.h"
#include "Scratch.h"
#include "odf/OdfChecks.h"
#include "ppt/PptChecks.h"

#include "engine/Application.h"
#include "engine/EngineFailure.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>

namespace veltrano::engine {
namespace {

namespace fs = std::filesystem;

// Matches the extension exactly, so case counts: a file ending in .PPTX belongs to no family and
// is not checked against expectedRefusals.
bool isOoxmlName(const fs::path& path)
{
    static const char* const extensions[] = {".pptx", ".pptm", ".ppsx", ".ppsm", ".potx", ".potm"};
    const std::string extension = path.extension().string();
    return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

// ODF presentation names, flat and legacy included; decks in this family get the ODF faithfulness
// checks.
bool isOdfName(const fs::path& path)
{
    static const char* const extensions[] = {".odp", ".otp", ".fodp", ".sxi"};
    const std::string extension = path.extension().string();
    return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

// The binary .ppt family. These decks get the .ppt checks and are left out of the two XML-based
// tests below.
bool isPptName(const fs::path& path)
{
    static const char* const extensions[] = {".ppt", ".pps", ".pot"};
    const std::string extension = path.extension().string();
    return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

// OOXML-, ODF- and .ppt-named files the corpus holds on purpose to be refused, with the reason.
const std::map<std::string, int> expectedRefusals = {
    {"jodconverter/test.sxi", failure::UnsupportedFormat},
    {"poi/Divino_Revelado.pptx", failure::Damaged},
    {"poi/clusterfuzz-testcase-minimized-POIXSLFFuzzer-6254434927378432.pptx", failure::Damaged},
    {"poi/hello-world-signed.pptx", failure::DigitallySigned},
    {"tika/testPPT_protected_passtika.pptx", failure::PasswordProtected},
    {"msoffcrypto-tool/rc4cryptoapi_password.ppt", failure::PasswordProtected},
    {"poi/57272_corrupted_usereditatom.ppt", failure::Damaged},
    {"poi/PPT95.ppt", failure::UnsupportedFormat},
    {"poi/Password_Protected-hello.ppt", failure::PasswordProtected},
    {"poi/clusterfuzz-testcase-minimized-POIHSLFFuzzer-6614960949821440.ppt", failure::Damaged},
};

// Lists every regular file at any depth under the corpus, except the three bookkeeping files. The
// list is sorted, so the order and the traces are the same on every run.
std::vector<fs::path> corpusFiles(const fs::path& corpus)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name != "README.md" && name != "MANIFEST.tsv" && name != "SHA256SUMS")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Corpus, EveryFileReorientsOrIsRefusedUntouched)
{
    // Without a corpus folder the test is skipped, not failed. A folder that exists but holds no
    // files does fail.
    const fs::path corpus = VELTRANO_CORPUS_DIR;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    const std::vector<fs::path> files = corpusFiles(corpus);
    ASSERT_FALSE(files.empty());

    for (const fs::path& original : files) {
        // The relative path is both the trace label and the key into expectedRefusals.
        const std::string relative = fs::relative(original, corpus).string();
        SCOPED_TRACE(relative);
        testing::ScratchFolder scratch;
        const std::string deck = scratch.file(original.filename().string());
        // Works on a copy in a fresh scratch folder; chmod makes the copy writable, whatever
        // permissions it arrived with.
        fs::copy_file(original, deck);
        ::chmod(deck.c_str(), 0644);
        try {
            // Turns the deck to portrait, as the run does; a Failure means the engine refused the
            // deck.
            testing::rotateLikeTheBatchRun(deck, PageSetup::msoOrientationVertical);
        } catch (const Failure& failure) {
            std::cout << "refused: " << relative << ": " << failure.description() << " (" << failure.number() << ")\n";
            // A refusal must name the deck's path, leave its bytes unchanged and leave no other
            // file in the scratch folder.
            EXPECT_NE(failure.description().find(deck), std::string::npos);
            EXPECT_TRUE(testing::readFile(deck) == testing::readFile(original.string())) << "a refused file was changed";
            EXPECT_EQ(scratch.names().size(), 1u) << "a temporary file was left";
            // Only the three known families are held to the list; files with other extensions may
            // be refused for any reason.
            if (isOoxmlName(original) || isOdfName(original) || isPptName(original)) {
                const auto expected = expectedRefusals.find(relative);
                EXPECT_TRUE(expected != expectedRefusals.end() && expected->second == failure.number())
                    << "refused unexpectedly";
            }
            continue;
        }
        // A deck that went through must not be one the list expects to be refused.
        EXPECT_EQ(expectedRefusals.count(relative), 0u) << "should have been refused";
        // A fresh Application reopens the saved deck. It must have a 540 x 720 point portrait
        // page, notes in portrait, and slides numbered from 1.
        Application application;
        const auto pageSetup = application.Presentations().Open(deck)->PageSetup();
        EXPECT_DOUBLE_EQ(pageSetup->SlideWidth(), 540);
        EXPECT_DOUBLE_EQ(pageSetup->SlideHeight(), 720);
        EXPECT_EQ(pageSetup->NotesOrientation(), PageSetup::msoOrientationVertical);
        EXPECT_EQ(pageSetup->FirstSlideNumber(), 1);
        // Each family gets its own faithfulness check against the untouched original; any other
        // name, OOXML included, gets the general check.
        if (isOdfName(original))
            testing::expectFaithfulOdfRotation(original.string(), deck);
        else if (isPptName(original))
            testing::expectFaithfulPptRotation(original.string(), deck);
        else
            testing::expectFaithfulRotation(original.string(), deck);
        EXPECT_EQ(scratch.names().size(), 1u) << "a temporary file was left";
    }
}

// Every XML part a re-orientation rewrites, either way, reads as before but for the lengths and
// sizes the mapping owns: no text, space, comment or attribute lost.
TEST(Corpus, RewrittenPartsKeepEveryCharacterEitherWay)
{
    const fs::path corpus = VELTRANO_CORPUS_DIR;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    // Counts re-orientations, not decks: one deck adds one for each orientation in which any part
    // was compared.
    int decks = 0;
    testing::KeptCharacters total;
    for (const fs::path& original : corpusFiles(corpus)) {
        if (!isOoxmlName(original) && !isOdfName(original))
            continue;
        // Both directions, so parts rewritten toward portrait and toward landscape must each keep
        // their characters.
        for (const int orientation : {PageSetup::msoOrientationVertical, PageSetup::msoOrientationHorizontal}) {
            const std::string relative = fs::relative(original, corpus).string();
            SCOPED_TRACE(relative + (orientation == PageSetup::msoOrientationVertical ? " portrait" : " landscape"));
            testing::ScratchFolder scratch;
            const std::string deck = scratch.file(original.filename().string());
            fs::copy_file(original, deck);
            ::chmod(deck.c_str(), 0644);
            try {
                testing::rotateLikeTheBatchRun(deck, orientation);
            } catch (const Failure&) {
                continue;  // refused untouched, as the test above checks
            }
            const testing::KeptCharacters kept = testing::expectEveryCharacterKept(original.string(), deck);
            decks += kept.partsCompared > 0;
            total.partsCompared += kept.partsCompared;
            total.byteIdentical += kept.byteIdentical;
        }
    }
    std::cout << decks << " re-orientations rewrote " << total.partsCompared << " XML parts, "
              << total.byteIdentical << " of them byte for byte as before outside attribute values\n";
    // Fails if no rewritten part was compared at all, which would leave the check with nothing to
    // prove.
    EXPECT_GT(total.partsCompared, 0);
}

// Turned portrait 4:3 and back to its own page, every deck the engine changes is the deck it
// was, within rounding: the page record takes it back from the page it had. A .ppt has no record.
TEST(Corpus, EveryDeckTurnedPortraitAndBackIsRestored)
{
    const fs::path corpus = VELTRANO_CORPUS_DIR;
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    int restored = 0;
    for (const fs::path& original : corpusFiles(corpus)) {
        if (!isOoxmlName(original) && !isOdfName(original))
            continue;
        SCOPED_TRACE(fs::relative(original, corpus).string());
        testing::ScratchFolder scratch;
        const std::string deck = scratch.file(original.filename().string());
        fs::copy_file(original, deck);
        ::chmod(deck.c_str(), 0644);
        // Stays 1 only if the deck is refused before the factor is computed; the refused deck is
        // skipped anyway.
        double shrink = 1;  // a poster on a 4:3 page loses the precision of its text sizes there
        try {
            Application application;
            const auto before = application.Presentations().Open(deck);
            // The original page in EMU at 12700 per point, read before the deck changes. For
            // example, 720 x 540 points gives 9144000 x 6858000.
            const PageSize page {std::llround(before->PageSetup()->SlideWidth() * 12700),
                                 std::llround(before->PageSetup()->SlideHeight() * 12700)};
            const int slideOrientation = before->PageSetup()->SlideOrientation();
            const int notesOrientation = before->PageSetup()->NotesOrientation();
            // Closed before the batch run opens and rotates the same file.
            before->Close();
            // The scale that fits the original page into the 6858000 x 9144000 portrait page. A
            // 12192000 x 6858000 widescreen deck gives min(0.5625, 1.333) = 0.5625.
            shrink = std::min(6858000.0 / static_cast<double>(page.width), 9144000.0 / static_cast<double>(page.height));
            testing::rotateLikeTheBatchRun(deck, PageSetup::msoOrientationVertical);
            // Reopened in the same Application to put back the recorded size and both
            // orientations, then saved; this is the way back that expectRestored judges.
            const auto presentation = application.Presentations().Open(deck);
            const auto pageSetup = presentation->PageSetup();
            pageSetup->setSlideSize(page);
            pageSetup->SlideOrientation(slideOrientation);
            pageSetup->NotesOrientation(notesOrientation);
            presentation->Save();
        } catch (const Failure&) {
            continue;  // refused untouched, as the first test checks
        }
        // Compares the restored deck with the original, allowing for the precision lost at the
        // shrink factor.
        testing::expectRestored(original.string(), deck, shrink);
        ++restored;
    }
    std::cout << restored << " decks turned portrait and back\n";
    EXPECT_GT(restored, 0);
}

}  // namespace
}  // namespace veltrano::engine
