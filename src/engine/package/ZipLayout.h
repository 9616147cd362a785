#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrano::engine {

class SourceFile;

// Where the entries of a plain zip archive lie in its file, read from its central directory, so
// that a save can copy the untouched ones as byte ranges. "Plain": one disk, no zip64, nothing
// before the first entry, the directory right before its end record, every local header at its
// own offset. Anything else is left to libzip.
struct ZipLayout {
    struct Entry {
        std::string name;           // as the directory spells it, byte for byte
        std::string record;         // the entry's central directory record, unchanged
        std::uint64_t offset = 0;   // of its local header
        std::uint64_t end = 0;      // where the next entry (or the directory) starts
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint32_t compressedSize = 0;
    };
    std::vector<Entry> entries;  // in directory order
    std::uint64_t directoryOffset = 0;
    std::string endRecord;  // the end of central directory record with the archive comment
};

// The layout of the archive in `file`, or nothing when it is not plain or its directory does not
// list exactly `names`, in that order (what libzip read from it).
std::optional<ZipLayout> readZipLayout(const SourceFile& file, const std::vector<std::string>& names);

// The local header that starts each entry: signature, fixed part, then name and extra field.
inline constexpr std::uint32_t localHeaderSignature = 0x04034b50;
inline constexpr std::size_t localHeaderSize = 30;
// General purpose bits 1-2 of a deflated entry: deflated at a fast level.
inline constexpr std::uint16_t fastDeflateFlag = 2 << 1;

}  // namespace veltrano::engine
