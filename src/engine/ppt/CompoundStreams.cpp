/*
 * Reads the streams stored directly under the root of a compound file. The constructor checks the
 * header, collects the allocation table's sectors from the header and from the chain of list
 * sectors, then reads the directory and the mini allocation table, throwing `Damage` on any
 * inconsistency. `find` turns a stream name into the file offsets of its pieces: mini sectors
 * inside the mini stream for small streams, regular sectors otherwise. `read` fetches those
 * pieces. `nextSector` keeps one allocation-table sector cached, and every chain walk shares that
 * cache.
 */
#include "engine/ppt/CompoundStreams.h"

#include "engine/LittleEndian.h"
#include "engine/package/SourceFile.h"
#include "engine/ppt/Damage.h"

#include <algorithm>
#include <unordered_set>

namespace veltrano::engine::ppt {

namespace {

constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
// Sector numbers from this value up are markers rather than places, so `maxSector_` is clamped
// below it.
constexpr std::uint32_t lastRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t noEntry = 0xFFFFFFFF;
constexpr std::size_t headerSize = 512;
constexpr std::size_t entrySize = 128;
constexpr std::size_t maxEntries = 1 << 16;
constexpr std::uint8_t streamEntry = 2;
constexpr std::uint8_t rootEntry = 5;

[[noreturn]] void damaged(const std::string& reason)
{
    throw Damage {reason};
}

}  // namespace

CompoundStreams::CompoundStreams(const SourceFile& file) : file_(file)
{
    unsigned char header[headerSize] = {};
    if (file_.readAt(0, header, headerSize) != headerSize)
        damaged("its compound file header is cut short.");
    const std::uint16_t shift = littleEndian16(header + 0x1E);
    const std::uint16_t miniShift = littleEndian16(header + 0x20);
    // Only 512- or 4096-byte sectors, 64-byte mini sectors and a 4096-byte cutoff are accepted.
    if ((shift != 9 && shift != 12) || miniShift != 6 || littleEndian32(header + 0x38) != 4096)
        damaged("its compound file header is invalid.");
    sectorSize_ = 1u << shift;
    miniSectorSize_ = 1u << miniShift;
    miniCutoff_ = littleEndian32(header + 0x38);
    // Sector n starts at (n + 1) times the sector size, because the header takes the first slot.
    // Example: a 10,000-byte file with 512-byte sectors gives 9,999 / 512 = 19, so sectors 0 to 18
    // are valid and the last is partial.
    const std::uint64_t size = file_.size();
    // Sectors after the header, the last one possibly cut short.
    maxSector_ = size <= sectorSize_
                   ? 0
                   : static_cast<std::uint32_t>(std::min<std::uint64_t>((size - 1) / sectorSize_, lastRegularSector));

    const std::uint32_t fatCount = littleEndian32(header + 0x2C);
    // Each table sector must be a distinct sector of the file, so a count above `maxSector_`
    // cannot be right.
    if (fatCount > maxSector_)
        damaged("its allocation table is larger than the file.");
    // The header itself lists up to 109 table sectors; any further ones come from the list sectors
    // chained from the header.
    for (std::size_t i = 0; i < 109 && fatSectors_.size() < fatCount; ++i)
        fatSectors_.push_back(littleEndian32(header + 0x4C + i * 4));
    std::uint32_t difat = littleEndian32(header + 0x44);
    std::unordered_set<std::uint32_t> seen;
    std::vector<unsigned char> block(sectorSize_);
    // Each list sector holds sectorSize / 4 - 1 table sectors (127 for 512-byte sectors), and its
    // last four bytes name the next list sector. `seen` stops a loop, and the end marker fails the
    // bound check while sectors are still missing.
    while (fatSectors_.size() < fatCount) {
        if (difat >= maxSector_ || !seen.insert(difat).second)
            damaged("its allocation table list is broken.");
        if (file_.readAt(sectorOffset(difat), block.data(), sectorSize_) != sectorSize_)
            damaged("its allocation table list runs past the end of the file.");
        for (std::uint32_t i = 0; i + 1 < sectorSize_ / 4 && fatSectors_.size() < fatCount; ++i)
            fatSectors_.push_back(littleEndian32(block.data() + i * 4));
        difat = littleEndian32(block.data() + sectorSize_ - 4);
    }
    for (const std::uint32_t sector : fatSectors_)
        if (sector >= maxSector_)
            damaged("its allocation table lies outside the file.");

    readDirectory(littleEndian32(header + 0x30));
    readMiniTable(littleEndian32(header + 0x3C), littleEndian32(header + 0x40));
}

std::uint64_t CompoundStreams::sectorOffset(std::uint32_t sector) const
{
    // Sector 0 starts at byte 512 with 512-byte sectors and at byte 4096 with 4096-byte ones.
    return (static_cast<std::uint64_t>(sector) + 1) * sectorSize_;
}

std::uint32_t CompoundStreams::nextSector(std::uint32_t sector) const
{
    // Example with 512-byte sectors: each table sector holds 128 entries, so sector 300 is entry
    // 44 of table sector 2.
    const std::uint32_t perSector = sectorSize_ / 4;
    const std::uint32_t index = sector / perSector;
    if (index >= fatSectors_.size())
        damaged("a chain of sectors leaves the allocation table.");
    // Only the last table sector read is kept, so a chain that stays within one table sector reads
    // it only once; the const method still changes this cache.
    if (index != cachedFatIndex_) {
        cachedFat_.resize(sectorSize_);
        if (file_.readAt(sectorOffset(fatSectors_[index]), cachedFat_.data(), sectorSize_) != sectorSize_)
            damaged("its allocation table runs past the end of the file.");
        cachedFatIndex_ = index;
    }
    return littleEndian32(cachedFat_.data() + (sector % perSector) * 4);
}

// The sectors (or mini sectors, with `table` the mini allocation table) that hold `length`
// bytes from `start`, each used once and inside the file.
std::vector<std::uint32_t> CompoundStreams::chain(std::uint32_t start, std::uint64_t length,
                                                  const std::vector<std::uint32_t>* table) const
{
    const std::uint32_t pieceSize = table ? miniSectorSize_ : sectorSize_;
    // A length of zero gives an empty list without checking `start`. The walk stops after `count`
    // pieces, so the chain need not end in the end marker; for example, 1,000 bytes in 64-byte
    // mini sectors take 16 pieces.
    const std::uint64_t count = (length + pieceSize - 1) / pieceSize;
    const std::uint64_t limit = table ? table->size() : maxSector_;
    if (count > limit)
        damaged("a stream is larger than the file.");
    std::vector<std::uint32_t> sectors;
    sectors.reserve(static_cast<std::size_t>(count));
    std::unordered_set<std::uint32_t> seen;
    std::uint32_t sector = start;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Each piece must lie inside the table and appear only once, which turns a looping chain
        // into an error instead of an endless walk.
        if (sector >= limit || !seen.insert(sector).second)
            damaged("a chain of sectors is broken or runs in a loop.");
        sectors.push_back(sector);
        sector = table ? (*table)[sector] : nextSector(sector);
    }
    return sectors;
}

void CompoundStreams::readDirectory(std::uint32_t firstSector)
{
    std::unordered_set<std::uint32_t> seen;
    std::vector<unsigned char> block(sectorSize_);
    // The directory chain ends at the end marker. Any other number outside the file or seen twice
    // throws, and so does going on once `maxEntries` entries have been read.
    for (std::uint32_t sector = firstSector; sector != endOfChain; sector = nextSector(sector)) {
        if (sector >= maxSector_ || !seen.insert(sector).second || entries_.size() >= maxEntries)
            damaged("its directory is broken.");
        if (file_.readAt(sectorOffset(sector), block.data(), sectorSize_) != sectorSize_)
            damaged("its directory runs past the end of the file.");
        // A 512-byte sector holds 4 entries and a 4096-byte sector holds 32.
        for (std::size_t at = 0; at + entrySize <= block.size(); at += entrySize) {
            const unsigned char* raw = block.data() + at;
            Entry entry;
            // The stored length counts bytes, including the terminating UTF-16 unit, and is capped
            // at the 64-byte name field. The loop takes units while i + 2 < length, so a length of
            // 10 gives four characters and drops the terminator; units outside ASCII become '?'.
            const std::uint16_t nameBytes = std::min<std::uint16_t>(littleEndian16(raw + 0x40), 64);
            for (std::size_t i = 0; i + 3 < nameBytes + 1u; i += 2) {
                const std::uint16_t unit = littleEndian16(raw + i);
                entry.name += unit < 128 ? static_cast<char>(unit) : '?';
            }
            entry.type = raw[0x42];
            entry.left = littleEndian32(raw + 0x44);
            entry.right = littleEndian32(raw + 0x48);
            entry.child = littleEndian32(raw + 0x4C);
            entry.start = littleEndian32(raw + 0x74);
            entry.size = littleEndian32(raw + 0x78);
            // The upper half of the size is read only with 4096-byte sectors; with 512-byte
            // sectors those bytes are ignored.
            if (sectorSize_ != 512)
                entry.size |= static_cast<std::uint64_t>(littleEndian32(raw + 0x7C)) << 32;
            entries_.push_back(std::move(entry));
        }
    }
    if (entries_.empty() || entries_[0].type != rootEntry)
        damaged("its directory has no root.");

    // Only the tree hung from the root's child is walked, through left and right links, so
    // `rootChildren_` holds the root's direct children and nothing inside nested storages; an
    // index visited twice throws.
    std::vector<std::uint32_t> pending {entries_[0].child};
    std::unordered_set<std::uint32_t> visited;
    while (!pending.empty()) {
        const std::uint32_t index = pending.back();
        pending.pop_back();
        if (index == noEntry)
            continue;
        if (index >= entries_.size() || !visited.insert(index).second)
            damaged("its directory tree is broken.");
        rootChildren_.push_back(index);
        pending.push_back(entries_[index].left);
        pending.push_back(entries_[index].right);
    }
}

void CompoundStreams::readMiniTable(std::uint32_t firstSector, std::uint32_t sectors)
{
    // The header gives the mini table's length in sectors. A zero count or an end-marker start
    // leaves `miniTable_` empty, and any small stream of nonzero size then fails in `chain`.
    const std::uint64_t bytes = static_cast<std::uint64_t>(sectors) * sectorSize_;
    if (bytes == 0 || firstSector == endOfChain)
        return;
    std::vector<unsigned char> block(sectorSize_);
    for (const std::uint32_t sector : chain(firstSector, bytes, nullptr)) {
        if (file_.readAt(sectorOffset(sector), block.data(), sectorSize_) != sectorSize_)
            damaged("its mini allocation table runs past the end of the file.");
        for (std::uint32_t i = 0; i < sectorSize_; i += 4)
            miniTable_.push_back(littleEndian32(block.data() + i));
    }
    // The mini stream is the root entry's data, held in regular sectors; mini sector m lies in
    // sector m * 64 / sectorSize of it.
    miniStreamSectors_ = chain(entries_[0].start, entries_[0].size, nullptr);
}

std::optional<StreamPlace> CompoundStreams::find(std::string_view name) const
{
    // Names compare exactly, after non-ASCII units became '?'. Only stream entries directly under
    // the root are considered, and the first match in tree-walk order wins.
    const auto found = std::find_if(rootChildren_.begin(), rootChildren_.end(), [&](std::uint32_t index) {
        return entries_[index].type == streamEntry && entries_[index].name == name;
    });
    if (found == rootChildren_.end())
        return std::nullopt;
    const Entry& entry = entries_[*found];
    StreamPlace place;
    place.size = entry.size;
    if (entry.size < miniCutoff_) {
        place.pieceSize = miniSectorSize_;
        for (const std::uint32_t mini : chain(entry.start, entry.size, &miniTable_)) {
            // Example with 512-byte sectors: mini sector 9 starts at byte 576 of the mini stream,
            // which is byte 64 of its second sector.
            const std::uint64_t at = static_cast<std::uint64_t>(mini) * miniSectorSize_;
            if (at / sectorSize_ >= miniStreamSectors_.size())
                damaged("a small stream lies outside the mini stream.");
            place.pieceOffsets.push_back(sectorOffset(miniStreamSectors_[at / sectorSize_]) + at % sectorSize_);
        }
    } else {
        place.pieceSize = sectorSize_;
        for (const std::uint32_t sector : chain(entry.start, entry.size, nullptr))
            place.pieceOffsets.push_back(sectorOffset(sector));
    }
    return place;
}

std::string CompoundStreams::read(const StreamPlace& place) const
{
    std::string bytes(static_cast<std::size_t>(place.size), '\0');
    std::uint64_t at = 0;
    std::size_t piece = 0;
    // Example: pieces of 512 bytes at offsets 1024, 1536 and 2048, with a size of 1,300, are all
    // adjacent, so a single read of min(1,536, 1,300) = 1,300 bytes fills the stream.
    while (at < place.size) {
        // Neighbouring pieces are read in one go.
        std::size_t last = piece;
        while (last + 1 < place.pieceOffsets.size()
               && place.pieceOffsets[last + 1] == place.pieceOffsets[last] + place.pieceSize)
            ++last;
        // Only the part of the last piece that lies within the stream's size is read.
        const std::uint64_t length = std::min<std::uint64_t>(
            static_cast<std::uint64_t>(last - piece + 1) * place.pieceSize, place.size - at);
        if (file_.readAt(place.pieceOffsets[piece], bytes.data() + at, static_cast<std::size_t>(length)) != length)
            damaged("a stream runs past the end of the file.");
        at += length;
        piece = last + 1;
    }
    return bytes;
}

}  // namespace veltrano::engine::ppt
