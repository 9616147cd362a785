/*
 * Compares an original .ppt with its rotated copy: only the PowerPoint Document stream may change,
 * and each page's shape anchors must follow one scale-and-centre mapping per page size. Opened
 * reads each file's document stream and where that stream sits in the file. The original's Current
 * User record and live edit give the persist directory, which locates the document and every page
 * record. Records are walked in the original stream and the same offsets are read in the rotated
 * one, so rotation is expected to rewrite fields in place without moving records.
 */
#include "ppt/PptChecks.h"

#include "Scratch.h"

#include "engine/package/SourceFile.h"
#include "engine/ppt/CompoundStreams.h"
#include "engine/ppt/EditChain.h"
#include "engine/ppt/Records.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace veltrano::engine::testing {

namespace {

using namespace ppt;

// Record type of a group member's child anchor; its body must come through rotation byte for byte.
constexpr std::uint16_t childAnchor = 0xF00F;

// Holds an opened file with its document stream read whole; place maps stream offsets back to file
// offsets, which the stray-byte check needs. The constructor dereferences the lookup, so the file
// must contain a PowerPoint Document stream.
struct Opened {
    SourceFile file;
    StreamPlace place;
    std::string stream;
    explicit Opened(const std::string& path) : file(path)
    {
        const CompoundStreams streams(file);
        place = *streams.find("PowerPoint Document");
        stream = streams.read(place);
    }
};

// Reads a signed anchor coordinate: a 16-bit field when small, else a 32-bit one, cast through the
// signed type so negative coordinates keep their sign.
double field(std::string_view stream, std::size_t at, bool small)
{
    return small ? static_cast<std::int16_t>(readU16(stream, at)) : static_cast<std::int32_t>(readU32(stream, at));
}

// Every record below `record`, depth first.
void forEachRecord(std::string_view stream, const Record& record, const std::function<void(const Record&)>& visit)
{
    visit(record);
    if (record.isContainer())
        for (const Record& child : childrenOf(stream, record))
            forEachRecord(stream, child, visit);
}

}  // namespace

void expectFaithfulPptRotation(const std::string& originalPath, const std::string& rotatedPath)
{
    const std::string oldBytes = readFile(originalPath);
    const std::string newBytes = readFile(rotatedPath);
    // ASSERT rather than EXPECT: the loop below indexes newBytes by the old size, so a length
    // change must end the check here.
    ASSERT_EQ(oldBytes.size(), newBytes.size());
    const Opened before(originalPath);
    const Opened after(rotatedPath);
    // Marks every file byte that belongs to the original's document stream, wherever its sectors
    // lie; only marked bytes may differ.
    std::vector<bool> inStream(oldBytes.size());
    for (std::uint64_t at = 0; at < before.place.size; ++at)
        inStream[before.place.fileOffset(at)] = true;
    std::size_t strayBytes = 0;
    for (std::size_t i = 0; i < oldBytes.size(); ++i)
        strayBytes += oldBytes[i] != newBytes[i] && !inStream[i];
    EXPECT_EQ(strayBytes, 0u) << "bytes outside the document stream changed";

    const CompoundStreams streams(before.file);
    const CurrentUser user = readCurrentUser(streams.read(*streams.find("Current User")));
    // The persist offsets come from the original alone and are reused for the rotated stream,
    // since each record is compared at the same offset in both.
    const LiveEdit live = readLiveEdit(before.stream, user.offsetToCurrentEdit);
    const Record document
        = recordAt(before.stream, live.persistOffsets.at(live.documentPersistId), before.stream.size());
    const Record atom = *findChild(childrenOf(before.stream, document), rt::DocumentAtom);
    // Mapping for the page size at `at` in the DocumentAtom body (0 slides, 8 notes): one scale s,
    // the smaller ratio so the page fits, and margins that centre it. Example: 5760 by 4320 to
    // 7680 by 4320 gives s = min(1.333, 1) = 1, dx = (7680 - 5760) / 2 = 960, dy = 0.
    const auto mappingOf = [&](std::size_t at) {
        const double w = field(before.stream, atom.body() + at, false),
                     h = field(before.stream, atom.body() + at + 4, false);
        const double nw = field(after.stream, atom.body() + at, false),
                     nh = field(after.stream, atom.body() + at + 4, false);
        const double s = std::min(nw / w, nh / h);
        return std::array<double, 3> {s, (nw - w * s) / 2, (nh - h * s) / 2};
    };
    const auto slides = mappingOf(0);
    const auto notes = mappingOf(8);

    for (const auto& [id, offset] : live.persistOffsets) {
        const Record page = recordAt(before.stream, offset, before.stream.size());
        // Notes pages and handouts follow the notes size, slides and the main master the slide
        // size; any other persist object is skipped.
        const bool notesKind = page.type == rt::Notes || page.type == rt::Handout;
        if (!notesKind && page.type != rt::Slide && page.type != rt::MainMaster)
            continue;
        const auto& [s, dx, dy] = notesKind ? notes : slides;
        forEachRecord(before.stream, page, [&](const Record& r) {
            if (r.type == childAnchor) {
                EXPECT_EQ(before.stream.substr(r.body(), r.length), after.stream.substr(r.body(), r.length))
                    << "a group member moved, persist object " << id;
            } else if (r.type == rt::OfficeArtClientAnchor && (r.length == 8 || r.length == 16)) {
                // An 8-byte anchor holds four 16-bit fields, a 16-byte one four 32-bit fields.
                const bool small = r.length == 8;
                const std::size_t size = small ? 2 : 4;
                const double offsets[] = {dy, dx, dx, dy};  // top, left, right, bottom
                for (std::size_t i = 0; i < 4; ++i) {
                    // Each field scales by s and shifts by its axis's margin; the 0.5 tolerance
                    // lets the rotated value be rounded to a whole unit.
                    const double expected = field(before.stream, r.body() + i * size, small) * s + offsets[i];
                    EXPECT_NEAR(field(after.stream, r.body() + i * size, small), expected, 0.5)
                        << "anchor at " << r.offset << " field " << i << ", persist object " << id;
                }
            }
        });
    }
}

}  // namespace veltrano::engine::testing
