/*
 * Finds the end of central directory record at the file's end and checks that it describes a
 * single-disk archive without zip64 whose directory sits right before it. It then parses each
 * central directory record into an Entry that must match libzip's names in order. Last, it sorts
 * the entries by local header offset and gives each its end, requiring that they tile the file
 * from offset 0 up to the directory. Any mismatch yields nothing.
 */
#include "engine/package/ZipLayout.h"

#include "engine/LittleEndian.h"
#include "engine/package/SourceFile.h"

#include <algorithm>
#include <numeric>

namespace veltrano::engine {

namespace {

constexpr std::uint32_t endSignature = 0x06054b50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t directorySignature = 0x02014b50;
constexpr std::size_t endRecordSize = 22;
constexpr std::size_t zip64LocatorSize = 20;
constexpr std::size_t directoryRecordSize = 46;
// A directory larger than 64 MiB is refused rather than read into memory.
constexpr std::uint64_t largestDirectory = 64u << 20;

std::string readExactly(const SourceFile& file, std::uint64_t offset, std::size_t size)
{
    std::string bytes(size, '\0');
    bytes.resize(file.readAt(offset, bytes.data(), size));
    return bytes;
}

// The end record whose comment reaches exactly to the end of the file, searched from the end.
std::optional<std::uint64_t> findEndRecord(const std::string& tail, std::uint64_t tailOffset)
{
    if (tail.size() < endRecordSize)
        return std::nullopt;
    // Scans from the last position where a 22-byte record fits down to 0; the comment length at
    // byte 20 must make the record end exactly at the tail's end. Example: with no comment, a
    // 1024-byte tail matches only at 1002.
    for (std::size_t at = tail.size() - endRecordSize + 1; at-- > 0;) {
        if (littleEndian32(tail.data() + at) == endSignature
            && at + endRecordSize + littleEndian16(tail.data() + at + 20) == tail.size())
            return tailOffset + at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ZipLayout> readZipLayout(const SourceFile& file, const std::vector<std::string>& names)
{
    const std::uint64_t size = file.size();
    // Archive comments are short or absent: the end record is looked for in the last kilobyte
    // first, and in all the room a comment can take only when it is not there.
    std::uint64_t tailSize = 0;
    std::string tail;
    std::optional<std::uint64_t> endOffset;
    // The second room is the record plus the longest comment plus the zip64 locator before it, so
    // the locator check below can see it. A file smaller than a room is read whole and the loop
    // stops.
    for (const std::uint64_t room : {std::uint64_t {1024}, std::uint64_t {endRecordSize + 0xffff + zip64LocatorSize}}) {
        tailSize = std::min<std::uint64_t>(size, room);
        tail = readExactly(file, size - tailSize, static_cast<std::size_t>(tailSize));
        if (tail.size() != tailSize)
            return std::nullopt;
        endOffset = findEndRecord(tail, size - tailSize);
        if (endOffset || tailSize == size)
            break;
    }
    if (!endOffset)
        return std::nullopt;
    const auto inTail = static_cast<std::size_t>(*endOffset - (size - tailSize));
    const char* end = tail.data() + inTail;
    // A zip64 locator right before the end record marks a zip64 archive, which is not plain.
    if (inTail >= zip64LocatorSize && littleEndian32(end - zip64LocatorSize) == zip64LocatorSignature)
        return std::nullopt;

    ZipLayout layout;
    layout.endRecord = tail.substr(inTail);
    const std::uint16_t count = littleEndian16(end + 10);
    const std::uint32_t directorySize = littleEndian32(end + 12);
    layout.directoryOffset = littleEndian32(end + 16);
    // Bytes 4 and 6 are disk numbers and bytes 8 and 10 the entry counts; all-ones counts, sizes
    // and offsets are zip64 markers.
    if (littleEndian16(end + 4) != 0 || littleEndian16(end + 6) != 0 || littleEndian16(end + 8) != count
        || count != names.size() || count == 0xffff || directorySize == 0xffffffff
        || layout.directoryOffset == 0xffffffff || layout.directoryOffset + directorySize != *endOffset
        || directorySize > largestDirectory)
        return std::nullopt;

    const std::string directory = readExactly(file, layout.directoryOffset, directorySize);
    if (directory.size() != directorySize)
        return std::nullopt;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (directory.size() - at < directoryRecordSize || littleEndian32(directory.data() + at) != directorySignature)
            return std::nullopt;
        const char* record = directory.data() + at;
        const std::size_t recordSize = directoryRecordSize + littleEndian16(record + 28) + littleEndian16(record + 30)
            + littleEndian16(record + 32);
        if (directory.size() - at < recordSize)
            return std::nullopt;
        ZipLayout::Entry entry;
        entry.name.assign(record + directoryRecordSize, littleEndian16(record + 28));
        entry.record.assign(record, recordSize);
        entry.flags = littleEndian16(record + 8);
        entry.method = littleEndian16(record + 10);
        entry.compressedSize = littleEndian32(record + 20);
        entry.offset = littleEndian32(record + 42);
        // Byte 34 is the disk the entry starts on; the name must be the one libzip listed at this
        // index.
        if (entry.name != names[i] || littleEndian16(record + 34) != 0 || entry.compressedSize == 0xffffffff
            || littleEndian32(record + 24) == 0xffffffff || entry.offset == 0xffffffff)
            return std::nullopt;
        layout.entries.push_back(std::move(entry));
        at += recordSize;
    }
    if (at != directory.size())
        return std::nullopt;

    // Each entry runs from its local header to the next one in the file; the first starts the file.
    std::vector<std::size_t> byOffset(layout.entries.size());
    std::iota(byOffset.begin(), byOffset.end(), 0);
    std::sort(byOffset.begin(), byOffset.end(),
              [&](std::size_t a, std::size_t b) { return layout.entries[a].offset < layout.entries[b].offset; });
    std::uint64_t next = layout.directoryOffset;
    for (std::size_t i = byOffset.size(); i-- > 0;) {
        ZipLayout::Entry& entry = layout.entries[byOffset[i]];
        // Walking from the highest offset down, each entry ends where the following one starts,
        // and equal offsets are refused. Example: entries at 0, 100 and 500 with the directory at
        // 900 end at 100, 500 and 900, and `next` finishes at 0.
        if (entry.offset >= next)
            return std::nullopt;
        entry.end = next;
        // The span must hold at least the fixed header, the name and the data; the extra field's
        // length is only known from the local header.
        if (entry.end - entry.offset < localHeaderSize + entry.name.size() + entry.compressedSize)
            return std::nullopt;
        next = entry.offset;
    }
    if (next != 0)
        return std::nullopt;
    return layout;
}

}  // namespace veltrano::engine
