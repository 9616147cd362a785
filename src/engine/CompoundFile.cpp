/*
 * Lists the directory entry names of a compound file (Microsoft's structured storage format). It
 * gathers the FAT sector numbers from the header and the DIFAT chain, follows the directory's
 * sector chain through the FAT and decodes each 128-byte entry's UTF-16 name. A short read, a
 * repeated sector or a marker value ends a walk early, keeping what was found.
 */
#include "engine/CompoundFile.h"

#include "engine/LittleEndian.h"
#include "engine/package/SourceFile.h"

#include <cstdint>
#include <unordered_set>

namespace veltrano::engine {

namespace {

// Values above lastRegularSector are markers, not sectors; next returns endOfChain to stop a walk.
constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t lastRegularSector = 0xFFFFFFFA;
constexpr std::size_t headerSize = 512;
constexpr std::size_t entrySize = 128;
constexpr std::size_t maxEntries = 1 << 16;

class Reader {
public:
    Reader(const SourceFile& file, std::uint32_t sectorSize, std::vector<std::uint32_t> fatSectors)
        : file_(file), sectorSize_(sectorSize), fatSectors_(std::move(fatSectors))
    {
    }

    bool readSector(std::uint32_t sector, std::vector<unsigned char>& out) const
    {
        out.assign(sectorSize_, 0);
        // Sector n follows the header sector: with 512-byte sectors, sector 0 starts at offset 512
        // and sector 3 at 2048.
        const std::uint64_t offset = (static_cast<std::uint64_t>(sector) + 1) * sectorSize_;
        return file_.readAt(offset, out.data(), sectorSize_) == sectorSize_;
    }

    std::uint32_t next(std::uint32_t sector) const
    {
        // Each FAT sector holds sectorSize / 4 entries; with 512-byte sectors, sector 300 is entry
        // 300 % 128 = 44 of FAT sector 300 / 128 = 2.
        const std::uint32_t perSector = sectorSize_ / 4;
        const std::uint32_t fatIndex = sector / perSector;
        if (fatIndex >= fatSectors_.size())
            return endOfChain;
        unsigned char bytes[4] = {};
        const std::uint64_t offset = (static_cast<std::uint64_t>(fatSectors_[fatIndex]) + 1) * sectorSize_
                                   + (sector % perSector) * 4;
        if (file_.readAt(offset, bytes, 4) != 4)
            return endOfChain;
        return littleEndian32(bytes);
    }

private:
    const SourceFile& file_;
    std::uint32_t sectorSize_;
    std::vector<std::uint32_t> fatSectors_;
};

std::vector<std::uint32_t> fatSectorList(const SourceFile& file, const unsigned char* header, std::uint32_t sectorSize)
{
    const std::uint32_t fatCount = littleEndian32(header + 0x2C);
    const std::uint64_t maxSectors = file.size() / sectorSize + 1;
    std::vector<std::uint32_t> sectors;
    // The header holds up to 109 FAT sector numbers, and the count at 0x2C caps how many are
    // taken.
    for (std::size_t i = 0; i < 109 && sectors.size() < fatCount; ++i)
        sectors.push_back(littleEndian32(header + 0x4C + i * 4));
    std::uint32_t difat = littleEndian32(header + 0x44);
    std::unordered_set<std::uint32_t> seen;
    std::vector<unsigned char> block(sectorSize);
    // Each DIFAT sector holds further FAT sector numbers, and its last four bytes point to the
    // next DIFAT sector. The seen set and maxSectors stop a chain that loops or runs past the
    // file's sectors.
    while (sectors.size() < fatCount && difat <= lastRegularSector && seen.insert(difat).second
           && seen.size() <= maxSectors) {
        const std::uint64_t offset = (static_cast<std::uint64_t>(difat) + 1) * sectorSize;
        if (file.readAt(offset, block.data(), sectorSize) != sectorSize)
            break;
        for (std::uint32_t i = 0; i + 1 < sectorSize / 4 && sectors.size() < fatCount; ++i)
            sectors.push_back(littleEndian32(block.data() + i * 4));
        difat = littleEndian32(block.data() + sectorSize - 4);
    }
    return sectors;
}

}  // namespace

std::vector<std::string> compoundFileEntryNames(const SourceFile& file)
{
    unsigned char header[headerSize] = {};
    if (file.readAt(0, header, headerSize) != headerSize)
        return {};
    const std::uint16_t shift = littleEndian16(header + 0x1E);
    // Only shifts 9 and 12, that is 512- and 4096-byte sectors, are accepted; anything else gives
    // no names.
    if (shift != 9 && shift != 12)
        return {};
    const std::uint32_t sectorSize = 1u << shift;
    const Reader reader(file, sectorSize, fatSectorList(file, header, sectorSize));

    std::vector<std::string> names;
    std::unordered_set<std::uint32_t> seen;
    std::vector<unsigned char> block;
    for (std::uint32_t sector = littleEndian32(header + 0x30);
         sector <= lastRegularSector && seen.insert(sector).second && names.size() < maxEntries;
         sector = reader.next(sector)) {
        if (!reader.readSector(sector, block))
            break;
        for (std::size_t at = 0; at + entrySize <= block.size(); at += entrySize) {
            const unsigned char* entry = block.data() + at;
            const std::uint16_t nameBytes = littleEndian16(entry + 0x40);
            // Entries with type byte 0 or a name length outside 2 to 64 bytes are skipped.
            if (entry[0x42] == 0 || nameBytes < 2 || nameBytes > 64)
                continue;
            std::string name;
            // The length counts a terminating null unit that the loop stops before, so a length of
            // 10 reads four units; non-ASCII units become '?'.
            for (std::size_t i = 0; i + 1 < nameBytes - 1u; i += 2) {
                const std::uint16_t unit = littleEndian16(entry + i);
                name += unit < 128 ? static_cast<char>(unit) : '?';
            }
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace veltrano::engine
