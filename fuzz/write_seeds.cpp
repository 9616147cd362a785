// Writes the fuzzer's seed decks, made by the tests' deck builder, into the folder given.
#include "DeckBuilder.h"
#include "odf/OdfDeckBuilder.h"

#include <fstream>
#include <iostream>
#include <string>

using veltrano::engine::testing::DeckSpec;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: engine_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const auto small = [](DeckSpec spec) {
        spec.pictureSize = 2000;
        spec.slides = 1;
        return spec;
    };
    DeckSpec strict = veltrano::engine::testing::widescreen();
    strict.strict = true;
    DeckSpec tall;
    tall.slideWidth = 6858000;
    tall.slideHeight = 9144000;
    tall.firstSlideNumber = 3;
    DeckSpec bare;
    bare.notes = bare.group = bare.table = bare.picture = false;
    DeckSpec locked;
    locked.modifyVerifier = true;
    DeckSpec signedDeck;
    signedDeck.signature = true;
    const std::pair<const char*, DeckSpec> decks[] = {{"classic", DeckSpec {}}, {"wide", veltrano::engine::testing::widescreen()},
                                                      {"strict", strict},       {"tall", tall},
                                                      {"bare", bare},           {"locked", locked},
                                                      {"signed", signedDeck}};
    for (const auto& [name, spec] : decks)
        veltrano::engine::testing::buildDeck(folder + "/" + name + ".pptx", small(spec));
    std::ofstream(folder + "/legacy.ppt", std::ios::binary)
        << veltrano::engine::testing::compoundFileWithStream("PowerPoint Document");
    std::ofstream(folder + "/encrypted.pptx", std::ios::binary)
        << veltrano::engine::testing::compoundFileWithStream("EncryptedPackage");
    using veltrano::engine::testing::OdfDeckSpec;
    OdfDeckSpec flat;
    flat.flat = true;
    OdfDeckSpec prefixes;
    prefixes.unusualPrefixes = true;
    prefixes.notesShareSlideLayout = true;
    OdfDeckSpec encryptedOdf;
    encryptedOdf.encrypted = true;
    const std::pair<const char*, OdfDeckSpec> odfDecks[] = {{"opendocument.odp", OdfDeckSpec {}},
                                                            {"inches.odp", veltrano::engine::testing::inchDeck()},
                                                            {"flat.fodp", flat},
                                                            {"prefixes.odp", prefixes},
                                                            {"encrypted.odp", encryptedOdf}};
    for (const auto& [name, spec] : odfDecks)
        veltrano::engine::testing::buildOdfDeck(folder + "/" + name, spec);
    return 0;
}
