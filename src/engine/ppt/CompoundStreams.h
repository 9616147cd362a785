#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::engine {
class SourceFile;
}

namespace veltrano::engine::ppt {

// Where the bytes of one stream lie in the compound file: the stream is cut into pieces of
// `pieceSize` bytes (sectors, or mini sectors for a small stream), each at its own file offset.
struct StreamPlace {
    std::uint64_t size = 0;
    std::uint32_t pieceSize = 0;
    std::vector<std::uint64_t> pieceOffsets;

    std::uint64_t fileOffset(std::uint64_t at) const
    {
        return pieceOffsets[at / pieceSize] + at % pieceSize;
    }
};

// The streams directly below the root of an OLE compound file ([MS-CFB]), found without
// reading them. Throws Damage when the header, the allocation tables or the directory are
// broken, or a chain runs outside the file or in a loop.
class CompoundStreams {
public:
    explicit CompoundStreams(const SourceFile& file);

    std::optional<StreamPlace> find(std::string_view name) const;
    std::string read(const StreamPlace& place) const;

private:
    struct Entry {
        std::string name;  // ASCII; other characters as '?'
        std::uint8_t type = 0;
        std::uint32_t left = 0, right = 0, child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    std::uint32_t nextSector(std::uint32_t sector) const;
    std::vector<std::uint32_t> chain(std::uint32_t start, std::uint64_t length,
                                     const std::vector<std::uint32_t>* table) const;
    void readDirectory(std::uint32_t firstSector);
    void readMiniTable(std::uint32_t firstSector, std::uint32_t sectors);
    std::uint64_t sectorOffset(std::uint32_t sector) const;

    const SourceFile& file_;
    std::uint32_t sectorSize_ = 512;
    std::uint32_t miniSectorSize_ = 64;
    std::uint32_t miniCutoff_ = 4096;
    std::uint32_t maxSector_ = 0;
    std::vector<std::uint32_t> fatSectors_;
    mutable std::uint32_t cachedFatIndex_ = ~0u;
    mutable std::vector<unsigned char> cachedFat_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> miniTable_;
    std::vector<std::uint32_t> miniStreamSectors_;
    std::vector<std::uint32_t> rootChildren_;
};

}  // namespace veltrano::engine::ppt
