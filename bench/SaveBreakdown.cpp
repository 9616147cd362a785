/*
 * Times one in-place save of the deck at `path`, stage by stage, and returns the seconds for each
 * in a SaveStages. One Stopwatch runs throughout, and each `lap()` charges the time since the
 * previous lap to the stage that just ended. Page parts that serialise to different bytes, plus
 * the presentation part, are gathered in `replacements`. Those parts are deflated once to time
 * that stage, then handed to the package's save. Last comes a separate fsync probe on a fresh copy
 * of the saved file.
 */
#include "SaveBreakdown.h"

#include "engine/Deck.h"
#include "engine/ooxml/PageMapping.h"
#include "engine/ooxml/Relationships.h"
#include "engine/ooxml/XmlPart.h"
#include "engine/package/BackgroundWork.h"
#include "engine/package/PartCodec.h"
#include "engine/package/Replacements.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ZipPackage.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <vector>

namespace {

using namespace veltrano::engine;
using Clock = std::chrono::steady_clock;

// Serves twice: as the fallback when the presentation lacks a size element, and as the page every
// part is mapped to.
constexpr PageSize portrait4x3 {6858000, 9144000};

class Stopwatch {
public:
    // Seconds since the last call (or since construction).
    double lap()
    {
        const auto now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - last_).count();
        // Resetting here makes consecutive laps split the elapsed time without gaps or overlap, so
        // the stage times add up to the whole run.
        last_ = now;
        return seconds;
    }

private:
    Clock::time_point last_ = Clock::now();
};

PageSize sizeOf(const pugi::xml_node& node, PageSize fallback)
{
    if (!node)
        return fallback;
    // pugixml's `as_llong` yields 0 for a missing attribute, so an element present without `cx`
    // gives a zero width rather than the fallback.
    return {node.attribute("cx").as_llong(), node.attribute("cy").as_llong()};
}

// The page parts by their usual names; the engine finds them through relationships instead.
std::vector<std::string> pageParts(const ZipPackage& package, bool notes)
{
    // Static, so each pattern is compiled once. `[^/]+` keeps out nested entries such as
    // `ppt/slides/_rels/slide1.xml.rels`, and `icase` also admits upper-case names.
    static const std::regex slides(R"(ppt/(slides|slideLayouts|slideMasters)/[^/]+\.xml)", std::regex::icase);
    static const std::regex notesPages(R"(ppt/(notesSlides|notesMasters|handoutMasters)/[^/]+\.xml)",
                                       std::regex::icase);
    std::vector<std::string> parts;
    for (const std::string& name : package.entryNames()) {
        if (std::regex_match(name, slides) || (notes && std::regex_match(name, notesPages)))
            parts.push_back(name);
    }
    return parts;
}

// fsync of a freshly written copy of `path` and of its folder: what a save's sync costs.
double syncCost(const std::string& path)
{
    const std::string probe = path + ".sync-probe";
    std::vector<char> bytes(1 << 20);
    const int in = ::open(path.c_str(), O_RDONLY);
    const int out = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t n;
    while ((n = ::read(in, bytes.data(), bytes.size())) > 0) {
        if (::write(out, bytes.data(), static_cast<std::size_t>(n)) != n)
            break;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Started only after the copy is written, so only the two fsyncs are timed.
    Stopwatch watch;
    ::fsync(out);
    ::fsync(folderFd);
    const double seconds = watch.lap();
    ::close(folderFd);
    ::close(in);
    ::close(out);
    ::unlink(probe.c_str());
    return seconds;
}

}  // namespace

SaveStages measureSaveStages(const std::string& path)
{
    SaveStages stages;
    Stopwatch watch;
    ZipPackage package(std::make_unique<SourceFile>(path));
    const std::string presentationPart = "ppt/presentation.xml";
    const std::string presentationBytes = package.read(presentationPart);
    const auto presentation = ooxml::parseXmlPart(package, presentationPart, presentationBytes);
    const pugi::xml_node root = presentation->document_element();
    const PageSize slide = sizeOf(root.child("p:sldSz"), portrait4x3);
    const PageSize notes = sizeOf(root.child("p:notesSz"), portrait4x3);
    stages.open = watch.lap();

    // Notes pages are mapped only when the notes size differs from the target; a missing
    // `p:notesSz` falls back to the target and so skips them.
    const std::vector<std::string> parts = pageParts(package, notes != portrait4x3);
    ooxml::readRelationships(package, presentationPart);
    for (const std::string& part : parts) {
        // Layout relationships are not read here, only those of slides and masters.
        if (part.find("/slides/") != std::string::npos || part.find("/slideMasters/") != std::string::npos)
            ooxml::readRelationships(package, part);
    }
    stages.relationships = watch.lap();

    const auto mapping = ooxml::PageMapping::between(slide, portrait4x3);
    std::map<std::string, std::string> replacements;
    for (const std::string& part : parts) {
        const std::string original = package.read(part);
        // Each stage uses `+=` because these laps repeat for every part and sum across the loop.
        stages.inflate += watch.lap();
        const auto document = ooxml::parseXmlPart(package, part, original);
        stages.parse += watch.lap();
        ooxml::mapPagePart(document->document_element(), mapping);
        stages.map += watch.lap();
        std::string bytes = ooxml::serialize(*document, original);
        // Parts whose bytes come out unchanged stay out of the map, so neither deflate nor save
        // rewrites them.
        if (bytes != original)
            replacements[part] = std::move(bytes);
        stages.serialise += watch.lap();
    }
    // The presentation part is replaced even when its bytes are unchanged.
    replacements[presentationPart] = ooxml::serialize(*presentation, presentationBytes);
    stages.serialise += watch.lap();

    {
        // The scope ends before the lap, so the deflater's destruction counts as deflate time.
        PartDeflater deflater;
        for (const auto& [name, bytes] : replacements) {
            partChecksum(bytes);
            deflater.deflate(bytes);
        }
    }
    stages.deflate = watch.lap();

    // The write, with every part deflated already, as a save finds most of them.
    BackgroundWork work;
    Replacements deflated(work);
    for (const auto& [name, bytes] : replacements)
        deflated.set(name, bytes);
    for (const auto& [name, bytes] : replacements)
        deflated.deflated(name);
    // Discards the time spent filling `deflated`, so `writeAndSync` covers only `package.save`.
    watch.lap();
    package.save(deflated);
    stages.writeAndSync = watch.lap();
    stages.syncOfACopy = syncCost(path);
    return stages;
}
