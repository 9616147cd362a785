// The decks that ship in Samples/ are the first a new user rotates: the engine rotates every one of
// them faithfully, and LibreOffice, an independent reader, lays them out before and after.
#include "BatchRun.h"
#include "DeckChecks.h"
#include "LibreOfficePages.h"
#include "Scratch.h"
#include "engine/Application.h"
#include "engine/PageSetup.h"
#include "engine/Presentation.h"
#include "odf/OdfChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace veltrano::engine {
namespace {

namespace fs = std::filesystem;

// Sorting by path makes the order the same on every call, so index i names the same sample here
// and in rotatedCopies.
std::vector<fs::path> shippedSamples()
{
    std::vector<fs::path> samples;
    for (const auto& entry : fs::directory_iterator(VELTRANO_SAMPLES_DIR))
        samples.push_back(entry.path());
    std::sort(samples.begin(), samples.end());
    return samples;
}

// Copies every sample into the folder and rotates the copies to portrait.
std::vector<std::string> rotatedCopies(const testing::ScratchFolder& scratch)
{
    std::vector<std::string> rotated;
    for (const fs::path& sample : shippedSamples()) {
        const std::string deck = scratch.file("portrait " + sample.filename().string());
        fs::copy_file(sample, deck);
        // Each copy is rotated to portrait the way the batch run does it, and the copies come back
        // in the same sorted order as the samples.
        testing::rotateLikeTheBatchRun(deck, PageSetup::msoOrientationVertical);
        rotated.push_back(deck);
    }
    return rotated;
}

TEST(Samples, TheEngineRotatesEveryShippedDeckFaithfully)
{
    const std::vector<fs::path> samples = shippedSamples();
    // Exactly five samples are expected, so adding or removing one fails here before any deck is
    // compared.
    ASSERT_EQ(samples.size(), 5u);
    testing::ScratchFolder scratch;
    const std::vector<std::string> rotated = rotatedCopies(scratch);

    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].filename().string());
        Application application;
        const auto pageSetup = application.Presentations().Open(rotated[i])->PageSetup();
        // 540 x 720 points is 7.5 x 10 in, the portrait page that every sample must end up with.
        EXPECT_DOUBLE_EQ(pageSetup->SlideWidth(), 540);
        EXPECT_DOUBLE_EQ(pageSetup->SlideHeight(), 720);
        // Only .odp copies go through the ODF comparison; every other extension goes through the
        // other one.
        if (samples[i].extension() == ".odp")
            testing::expectFaithfulOdfRotation(samples[i].string(), rotated[i]);
        else
            testing::expectFaithfulRotation(samples[i].string(), rotated[i]);
    }
}

TEST(Samples, LibreOfficeLaysOutEveryShippedDeckBeforeAndAfterRotating)
{
    if (!testing::libreOfficeAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) or pdfinfo is not installed";
    const std::vector<fs::path> samples = shippedSamples();
    testing::ScratchFolder scratch;
    std::vector<std::string> decks;
    for (const fs::path& sample : samples)
        decks.push_back(sample.string());
    const std::vector<std::string> rotated = rotatedCopies(scratch);
    // Originals come first and rotated copies after them, so with five samples pagesOfDeck[2]
    // holds sample 2 before rotating and pagesOfDeck[7] holds its rotated copy.
    decks.insert(decks.end(), rotated.begin(), rotated.end());

    const auto pagesOfDeck = testing::libreOfficePageSizes(scratch, decks);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].filename().string());
        const auto& before = pagesOfDeck[i];
        ASSERT_GE(before.size(), 4u);  // a title slide and a few content slides
        // Each original's first page must be wider than it is tall.
        EXPECT_GT(before[0].width, before[0].height);
        // The rotated copy is checked against the original's page count.
        testing::expectOnScreenPages(pagesOfDeck[samples.size() + i], before.size(), true);
    }
}

}  // namespace
}  // namespace veltrano::engine
