// Any bytes as a presentation file: open it, read and change the page set-up, save, read again.
// The engine may refuse the input with a Failure; anything else (a crash, a leak, another
// exception, a hang) is a fault, and so is a save that changes the text of any XML part.
#include "engine/Application.h"
#include "engine/PageSetup.h"

#include <pugixml.hpp>
#include <zip.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string scratchFolder()
{
    // tmpfs where there is one: every save flushes to disk, which would slow fuzzing to a crawl.
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/veltrano-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    static const std::string folder = pattern;
    std::atexit([] { std::filesystem::remove_all(folder); });
    return pattern;
}

void exercise(const std::string& path, int orientation)
{
    using veltrano::engine::Application;
    Application application;
    const auto presentation = application.Presentations().Open(path);
    const auto pageSetup = presentation->PageSetup();
    (void)pageSetup->SlideWidth();
    (void)pageSetup->NotesOrientation();
    veltrano::engine::applyRunPageSetup(*pageSetup, orientation);
    presentation->Save();
    (void)pageSetup->SlideHeight();
    presentation->Close();
    application.Quit();
}

bool isXmlName(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.ends_with(".xml") || name.ends_with(".rels");
}

std::string_view localName(std::string_view name)
{
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The engine's own record of a deck's pages in ODF settings: numbers it writes as text.
bool inPageRecord(const pugi::xml_node& node)
{
    for (pugi::xml_node at = node.parent(); at; at = at.parent()) {
        if (localName(at.name()) != "config-item-set")
            continue;
        for (pugi::xml_attribute attribute = at.first_attribute(); attribute; attribute = attribute.next_attribute()) {
            if (localName(attribute.name()) == "name" && std::string_view(attribute.value()) == "veltrano:page-record")
                return true;
        }
    }
    return false;
}

// The text of a part as a reader sees it: every text and CDATA node, whitespace-only ones too,
// but for the engine's page record.
std::vector<std::string> textOf(const std::string& bytes)
{
    pugi::xml_document document;
    std::vector<std::string> texts;
    if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_full | pugi::parse_ws_pcdata))
        return texts;
    struct Collector : pugi::xml_tree_walker {
        std::vector<std::string>* texts;
        bool for_each(pugi::xml_node& node) override
        {
            if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && !inPageRecord(node))
                texts->push_back(node.value());
            return true;
        }
    } collector;
    collector.texts = &texts;
    document.traverse(collector);
    return texts;
}

// The text of every XML part of a package (of the file itself when it is no zip), by name.
std::map<std::string, std::vector<std::string>> textsOf(const std::string& path)
{
    std::map<std::string, std::vector<std::string>> texts;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!archive) {
        std::ifstream in(path, std::ios::binary);
        texts["the file"] = textOf(std::string(std::istreambuf_iterator<char>(in), {}));
        return texts;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !stat.name
            || !isXmlName(stat.name) || stat.size > (16u << 20) || texts.count(stat.name))
            continue;
        std::string bytes(stat.size, '\0');
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        if (entry && zip_fread(entry, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size()))
            texts[stat.name] = textOf(bytes);
        if (entry)
            zip_fclose(entry);
    }
    zip_discard(archive);
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = scratchFolder();
    const std::string path = folder + "/deck.pptx";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int orientation = size % 2 == 0 ? 2 : 1;
    const auto textsBefore = textsOf(path);
    try {
        exercise(path, orientation);
        // Text is never mapped: whatever the page became, every part reads as before.
        const auto textsAfter = textsOf(path);
        for (const auto& [name, texts] : textsBefore) {
            const auto after = textsAfter.find(name);
            if (after != textsAfter.end() && after->second != texts) {
                std::fprintf(stderr, "a save changed the text of %s\n", name.c_str());
                std::abort();
            }
        }
    } catch (const veltrano::Failure&) {
        // A refusal with a description: what bad input must give.
    }
    ::unlink(path.c_str());
    return 0;
}
