/*
 * Builds the folder of mixed decks the tool tests run over, and snapshots a folder's files to
 * compare before and after a run. buildMixedSet writes nine presentations and a text file and
 * returns each deck's relative path with the result a default run reports, in sorted path order;
 * notes.txt is not in that list. contentsBelow reads every regular file below a folder, replacing
 * a consistent zip's bytes with the names, methods and compressed data of its entries, so
 * snapshots compare entry by entry rather than byte for byte.
 */
#include "MixedSet.h"

#include "DeckBuilder.h"
#include "Scratch.h"
#include "ZipFixture.h"
#include "odf/OdfDeckBuilder.h"

#include <algorithm>
#include <filesystem>

namespace veltrano::rotate::testing {

namespace fs = std::filesystem;
using namespace veltrano::engine::testing;

std::vector<MixedDeck> buildMixedSet(const std::string& folder)
{
    fs::create_directories(fs::path(folder) / "sub");
    const auto at = [&](const std::string& name) { return (fs::path(folder) / name).string(); };

    buildDeck(at("wide.pptx"), widescreen());
    buildDeck(at("classic.pptx"));
    DeckRecipe tall;
    // Swapping the default sides gives a portrait page, which a default run leaves "already as
    // asked".
    std::swap(tall.slideWidth, tall.slideHeight);
    buildDeck(at("tall.pptx"), tall);
    DeckRecipe signedDeck;
    signedDeck.signature = true;
    buildDeck(at("signed.pptx"), signedDeck);
    // A compound file holding an EncryptedPackage stream is expected to be refused.
    writeFile(at("locked.pptx"), compoundFileWithStream("EncryptedPackage"));
    buildDeck(at("broken.pptx"));
    const std::string whole = readFile(at("broken.pptx"));
    // Keeping only the first half truncates the zip, so the deck fails.
    writeFile(at("broken.pptx"), whole.substr(0, whole.size() / 2));
    buildOdfDeck(at("slides.odp"));
    OdfDeckRecipe flat;
    flat.flat = true;
    buildOdfDeck(at("flat.fodp"), flat);
    buildDeck(at("sub/inner.pptx"));
    writeFile(at("notes.txt"), "not a deck\n");

    // Kept in sorted path order, matching the order the tool reports the files.
    return {{"broken.pptx", "failed"},     {"classic.pptx", "re-oriented"},   {"flat.fodp", "re-oriented"},
            {"locked.pptx", "refused"},    {"signed.pptx", "refused"},        {"slides.odp", "re-oriented"},
            {"sub/inner.pptx", "re-oriented"}, {"tall.pptx", "already as asked"}, {"wide.pptx", "re-oriented"}};
}

std::vector<std::pair<std::string, std::string>> contentsBelow(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> contents;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file())
            continue;
        const std::string path = item.path().string();
        std::string content = readFile(path);
        // Only files that start with the zip signature and pass isConsistentZip are read by entry;
        // the rest keep their raw bytes.
        if (content.rfind("PK\x03\x04", 0) == 0 && isConsistentZip(path)) {
            content.clear();
            for (const RawEntry& entry : rawEntries(path))
                content += entry.name + '\0' + std::to_string(entry.method) + '\0' + entry.compressed + '\0';
        }
        contents.emplace_back(fs::relative(item.path(), folder).string(), content);
    }
    // Sorting by relative path makes the snapshot independent of directory iteration order.
    std::sort(contents.begin(), contents.end());
    return contents;
}

}  // namespace veltrano::rotate::testing
