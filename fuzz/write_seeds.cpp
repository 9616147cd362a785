// Writes the fuzzer's seed decks, made by the tests' deck builder, into the folder given.
#include "DeckBuilder.h"
#include "PictureFixture.h"
#include "odf/OdfDeckBuilder.h"
#include "ppt/PptDeckBuilder.h"

#include <fstream>
#include <iostream>
#include <string>

using veltrano::engine::testing::DeckRecipe;

// Each seed is written straight into the folder from the command line, under a fixed file name, so
// running it again overwrites the same seeds.
int main(int argc, char** argv)
{
    // The only argument is the folder. Exit code 2 marks wrong usage, apart from 0 on success.
    if (argc != 2) {
        std::cerr << "usage: engine_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    // Every zip-based recipe below passes through this before it is built, so each seed has one
    // slide and a small picture. It takes the recipe by value, so the named recipes stay
    // unchanged.
    const auto small = [](DeckRecipe recipe) {
        recipe.pictureSize = 2000;
        recipe.slides = 1;
        return recipe;
    };
    // Starts from the widescreen recipe and changes only the strict flag.
    DeckRecipe strict = veltrano::engine::testing::widescreen();
    strict.strict = true;
    DeckRecipe tall;
    // The width is set below the height, so this seed starts as a tall deck. Its slide numbering
    // starts at 3.
    tall.slideWidth = 6858000;
    tall.slideHeight = 9144000;
    tall.firstSlideNumber = 3;
    DeckRecipe bare;
    // A chained assignment that switches all four of these parts off at once.
    bare.notes = bare.group = bare.table = bare.picture = false;
    DeckRecipe locked;
    locked.modifyVerifier = true;
    DeckRecipe signedDeck;
    signedDeck.signature = true;
    DeckRecipe framed;
    framed.diagram = framed.chart = framed.framesInGroup = true;
    // Thumbnails that decode, so that the fuzzer reaches the picture readers.
    DeckRecipe pictured = veltrano::engine::testing::widescreen();
    pictured.thumbnail = veltrano::engine::testing::jpegOf(veltrano::engine::testing::framedPicture(64, 36), 75);
    // Each name becomes a file name with .pptx added, such as classic.pptx.
    const std::pair<const char*, DeckRecipe> decks[] = {{"classic", DeckRecipe {}}, {"wide", veltrano::engine::testing::widescreen()},
                                                      {"strict", strict},       {"tall", tall},
                                                      {"bare", bare},           {"locked", locked},
                                                      {"signed", signedDeck},   {"framed", framed},
                                                      {"pictured", pictured}};
    for (const auto& [name, recipe] : decks)
        veltrano::engine::testing::buildDeck(folder + "/" + name + ".pptx", small(recipe));
    using veltrano::engine::testing::PptRecipe;
    PptRecipe fastSavedPpt;
    fastSavedPpt.fastSaved = true;
    PptRecipe smallPpt;
    smallPpt.smallStream = true;
    PptRecipe powerPoint95;
    powerPoint95.flaw = veltrano::engine::testing::PptFlaw::NoCurrentUser;
    // The binary decks give their full file name here, extension included. They are built as their
    // recipes stand, without going through small.
    const std::pair<const char*, PptRecipe> pptDecks[] = {{"binary.ppt", PptRecipe {}},
                                                         {"wide.ppt", veltrano::engine::testing::widescreenPpt(2)},
                                                         {"fast-saved.ppt", fastSavedPpt},
                                                         {"small.ppt", smallPpt},
                                                         {"powerpoint95.ppt", powerPoint95}};
    for (const auto& [name, recipe] : pptDecks)
        veltrano::engine::testing::buildPptDeck(folder + "/" + name, recipe);
    // A compound file holding an EncryptedPackage stream, under a .pptx name. The temporary stream
    // writes and closes within this statement.
    std::ofstream(folder + "/encrypted.pptx", std::ios::binary)
        << veltrano::engine::testing::compoundFileWithStream("EncryptedPackage");
    using veltrano::engine::testing::OdfDeckRecipe;
    OdfDeckRecipe flat;
    flat.flat = true;
    OdfDeckRecipe prefixes;
    prefixes.unusualPrefixes = true;
    prefixes.notesShareSlideLayout = true;
    OdfDeckRecipe encryptedOdf;
    encryptedOdf.encrypted = true;
    OdfDeckRecipe chart;
    chart.chart = true;
    // Copies flat and then adds a chart, so this seed is both flat and charted.
    OdfDeckRecipe flatChart = flat;
    flatChart.chart = true;
    OdfDeckRecipe picturedOdf;
    // Replaces the package's thumbnail part with a framed picture encoded as PNG.
    picturedOdf.partOverrides["Thumbnails/thumbnail.png"] =
        veltrano::engine::testing::pngOf(veltrano::engine::testing::framedPicture(48, 36, 4));
    const std::pair<const char*, OdfDeckRecipe> odfDecks[] = {{"opendocument.odp", OdfDeckRecipe {}},
                                                            {"inches.odp", veltrano::engine::testing::inchDeck()},
                                                            {"flat.fodp", flat},
                                                            {"prefixes.odp", prefixes},
                                                            {"encrypted.odp", encryptedOdf},
                                                            {"chart.odp", chart},
                                                            {"chart.fodp", flatChart},
                                                            {"pictured.odp", picturedOdf}};
    for (const auto& [name, recipe] : odfDecks)
        veltrano::engine::testing::buildOdfDeck(folder + "/" + name, recipe);
    return 0;
}
