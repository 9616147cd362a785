/*
 * Test helpers for zip archives: libzip writes ordinary archives and reads back entries, comments
 * and raw compressed bytes, while writeHandZip builds stored archives byte by byte for layouts
 * libzip does not write. Every reader opens the file anew through openForReading and holds no
 * state between calls, so each result reflects the file as it is on disk at that moment.
 * entriesAsTheyLie skips libzip and walks the local headers itself, so it sees the physical order
 * of entries rather than the directory's.
 */
#include "ZipFixture.h"

#include <zip.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace veltrano::engine::testing {

namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

Archive openForReading(const std::string& path)
{
    int error = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &error), &zip_discard);
    if (!archive)
        throw std::runtime_error("cannot open zip " + path);
    return archive;
}

// With ZIP_FL_COMPRESSED the bytes come back as stored in the file; with 0 they come back
// inflated.
std::string readEntry(zip_t* archive, zip_uint64_t index, zip_flags_t flags)
{
    zip_file_t* file = zip_fopen_index(archive, index, flags);
    if (file == nullptr)
        throw std::runtime_error("cannot read zip entry");
    std::string bytes;
    char buffer[65536];
    zip_int64_t n;
    // zip_fread returns 0 at the end and a negative value on error. The file is closed before that
    // error is thrown, so a failed read leaves no entry open.
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    zip_fclose(file);
    if (n < 0)
        throw std::runtime_error("cannot read zip entry");
    return bytes;
}

// The CRC-32 that zip uses, computed bit by bit with the reflected polynomial 0xEDB88320. For the
// empty string no byte is processed and the result is ~0xFFFFFFFF, which is 0.
std::uint32_t crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xffffffff;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Little-endian, as zip fields are. Bits above the field width are dropped: put32 of 0x04034B50
// writes "PK\3\4".
void put16(std::string& out, std::size_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, std::size_t value)
{
    put16(out, value & 0xffff);
    put16(out, (value >> 16) & 0xffff);
}

}  // namespace

std::vector<std::string> writeHandZip(const std::string& path, const HandZip& zip)
{
    std::vector<std::size_t> order = zip.fileOrder;
    // When fileOrder is empty this fills it with 0, 1, 2 and so on, which is directory order.
    for (std::size_t i = 0; order.size() < zip.entries.size(); ++i)
        order.push_back(i);
    std::string file = zip.prefix;
    std::vector<std::size_t> offsets(zip.entries.size());
    std::vector<std::string> inFile(zip.entries.size());
    for (const std::size_t i : order) {
        const HandEntry& entry = zip.entries[i];
        const bool described = entry.descriptor != HandEntry::Descriptor::None;
        const std::uint32_t crc = crc32(entry.bytes);
        std::string bytes;
        put32(bytes, 0x04034b50);
        put16(bytes, 20);
        // Bit 3 of the general-purpose flags marks a data descriptor. The local header then
        // carries zero CRC and sizes, and the real values follow the data.
        put16(bytes, described ? 8 : 0);
        put16(bytes, 0);  // stored
        put32(bytes, 0x5a8d4c21);
        put32(bytes, described ? 0 : crc);
        // The entry is stored, so its compressed and uncompressed sizes are both the length of its
        // bytes.
        put32(bytes, described ? 0 : entry.bytes.size());
        put32(bytes, described ? 0 : entry.bytes.size());
        put16(bytes, entry.name.size());
        put16(bytes, entry.localExtra.size());
        bytes += entry.name + entry.localExtra + entry.bytes;
        if (entry.descriptor == HandEntry::Descriptor::WithSignature)
            put32(bytes, 0x08074b50);
        if (described) {
            put32(bytes, crc);
            put32(bytes, entry.bytes.size());
            put32(bytes, entry.bytes.size());
        }
        // The offset is taken before the entry is appended and counts the prefix, so the directory
        // points past any bytes placed before the first entry.
        offsets[i] = file.size();
        // inFile is indexed by directory position even when the entry lies elsewhere in the file.
        inFile[i] = bytes;
        file += bytes;
    }
    std::string directory;
    // The directory always lists the entries 0 to n-1 and always carries the real CRC and sizes,
    // whatever order they were written in.
    for (std::size_t i = 0; i < zip.entries.size(); ++i) {
        const HandEntry& entry = zip.entries[i];
        put32(directory, 0x02014b50);
        put16(directory, 0x031e);
        put16(directory, 20);
        put16(directory, entry.descriptor != HandEntry::Descriptor::None ? 8 : 0);
        put16(directory, 0);
        put32(directory, 0x5a8d4c21);
        put32(directory, crc32(entry.bytes));
        put32(directory, entry.bytes.size());
        put32(directory, entry.bytes.size());
        put16(directory, entry.name.size());
        put16(directory, entry.centralExtra.size());
        put16(directory, entry.comment.size());
        // Disk number start and internal attributes, both zero. The external attributes and the
        // local header offset follow.
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0100644u << 16);
        put32(directory, offsets[i]);
        directory += entry.name + entry.centralExtra + entry.comment;
    }
    const std::size_t directoryOffset = file.size();
    file += directory;
    // End of central directory record: both disk numbers zero, then the entry counts, and the
    // directory's size and offset. The counts are 16 bits wide, so there is no zip64.
    put32(file, 0x06054b50);
    put32(file, 0);
    put16(file, zip.entries.size());
    put16(file, zip.entries.size());
    put32(file, directory.size());
    put32(file, directoryOffset);
    put16(file, zip.comment.size());
    file += zip.comment;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    return inFile;
}

std::string archiveComment(const std::string& path)
{
    Archive archive = openForReading(path);
    int length = 0;
    // ZIP_FL_ENC_RAW returns the comment bytes unconverted. An archive with no comment gives the
    // empty string.
    const char* comment = zip_get_archive_comment(archive.get(), &length, ZIP_FL_ENC_RAW);
    return comment == nullptr ? "" : std::string(comment, static_cast<std::size_t>(length));
}

std::string entryComment(const std::string& path, const std::string& name)
{
    Archive archive = openForReading(path);
    // A missing entry gives the empty string too, just like an entry without a comment.
    const zip_int64_t index = zip_name_locate(archive.get(), name.c_str(), 0);
    zip_uint32_t length = 0;
    const char* comment =
        index < 0 ? nullptr : zip_file_get_comment(archive.get(), static_cast<zip_uint64_t>(index), &length, ZIP_FL_ENC_RAW);
    return comment == nullptr ? "" : std::string(comment, length);
}

void writeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        throw std::runtime_error("cannot create zip " + path);
    for (const ZipEntry& entry : entries) {
        // With freep 0 the source reads entry.bytes in place. The vector is held by reference
        // until zip_close, which is when libzip actually reads the data.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("cannot add " + entry.name);
        // Compression is chosen per entry after it is added; libzip applies it when the archive is
        // closed.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write zip " + path);
}

// The entries come in central directory order, each with its compressed bytes. Comparing two of
// these lists therefore catches a recompression even when the inflated content is the same.
std::vector<RawEntry> rawEntries(const std::string& path)
{
    Archive archive = openForReading(path);
    std::vector<RawEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_index(archive.get(), index, 0, &stat);
        entries.push_back({stat.name, stat.comp_method, readEntry(archive.get(), index, ZIP_FL_COMPRESSED)});
    }
    return entries;
}

bool isConsistentZip(const std::string& path)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency at open time and refuse to open
    // it when the check fails.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr)
        return false;
    zip_discard(archive);
    return true;
}

std::vector<std::string> entriesAsTheyLie(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reads a little-endian field of 2 or 4 bytes at the given offset.
    const auto field = [&](std::size_t at, int bytes) {
        std::size_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(file[at + static_cast<std::size_t>(i)]);
        return value;
    };
    std::vector<std::string> names;
    std::size_t at = 0;
    // A local header is 30 bytes. The name length sits at 26, the extra field length at 28 and the
    // compressed size at 18. Together they give the distance to the next header.
    while (at + 30 <= file.size() && file.compare(at, 4, "PK\x03\x04") == 0) {
        const std::size_t nameLength = field(at + 26, 2);
        names.push_back(file.substr(at + 30, nameLength));
        at += 30 + nameLength + field(at + 28, 2) + field(at + 18, 4);
    }
    // A size that points beyond the file leaves at past its end; the first test catches that
    // before compare could throw. When the walk ends exactly at the file's end, compare sees no
    // bytes and the marker is added as well.
    if (at > file.size() || (file.compare(at, 4, "PK\x01\x02") != 0 && file.compare(at, 4, "PK\x05\x06") != 0))
        names.push_back("(bytes that are no entry)");
    return names;
}

std::string entryBytes(const std::string& path, const std::string& name)
{
    Archive archive = openForReading(path);
    const zip_int64_t index = zip_name_locate(archive.get(), name.c_str(), 0);
    if (index < 0)
        throw std::runtime_error("no entry " + name + " in " + path);
    return readEntry(archive.get(), static_cast<zip_uint64_t>(index), 0);
}

}  // namespace veltrano::engine::testing
