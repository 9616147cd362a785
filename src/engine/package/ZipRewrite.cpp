/*
 * Builds the rewritten archive in two passes over one AtomicWriter. The constructor copies each
 * entry outside `mayChange_` as raw byte ranges, merging entries that lie back to back, on the
 * background lane when there is one. `finish` waits for that copy, appends the entries of
 * `mayChange_`, writing fresh headers for the replaced ones, and then writes a directory in the
 * old order. `newOffsets_` is the state both passes share: each copy or write records where its
 * entry now starts, and the directory pass puts that offset into every record before `commit`.
 */
#include "engine/package/ZipRewrite.h"

#include "engine/LittleEndian.h"
#include "engine/package/AtomicWriter.h"
#include "engine/package/PartCodec.h"
#include "engine/package/Replacements.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ZipLayout.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>

namespace veltrano::engine {

namespace {

// Compression method codes as zip headers store them; a replaced entry is only ever written with
// one of these two.
constexpr std::uint16_t stored = 0;
constexpr std::uint16_t deflated = 8;
constexpr std::uint16_t utf8NameFlag = 1 << 11;
constexpr std::uint16_t deflateVersion = 20;

// Both fields are packed as zip headers hold them; the default date is used whenever the clock
// cannot be read or is out of range.
struct DosTime {
    std::uint16_t time = 0;
    std::uint16_t date = (1 << 5) | 1;  // 1980-01-01
};

DosTime dosTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    DosTime dos;
    // The year must fit the seven bits counted from 1980, so tm_year 80 to 207 (1980 to 2107) is
    // accepted and anything else keeps the default.
    if (localtime_r(&now, &local) == nullptr || local.tm_year < 80 || local.tm_year > 207)
        return dos;
    // Seconds are stored in two-second steps: 17:42:37 packs hour 17, minute 42 and 18 in the low
    // five bits.
    dos.time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    dos.date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    return dos;
}

// The most a replaced entry can take: deflate never grows data by more than a few bytes per 64 KB.
std::uint64_t largestEntry(const ZipLayout::Entry& entry, const std::string& bytes)
{
    // Example: a 1,048,576-byte part counts 1,048,576 + 1,024 + 1,024 bytes, plus twice the size
    // of its local header and directory record.
    return 2 * (localHeaderSize + entry.record.size()) + bytes.size() + bytes.size() / 1024 + 1024;
}

// The new local header and directory record of a replaced entry: its old record with the new
// method, flags, date, checksum and sizes; its local header has no extra field.
struct ReplacedHeaders {
    std::string local;
    std::string record;
};

ReplacedHeaders headersFor(const ZipLayout::Entry& entry, std::uint16_t method, DosTime when, std::uint32_t crc,
                           std::size_t compressedSize, std::size_t size)
{
    // Of the old flags only the UTF-8 name bit is kept; every other old flag is dropped, since the
    // new headers state the checksum and sizes directly.
    const std::uint16_t flags =
        static_cast<std::uint16_t>((entry.flags & utf8NameFlag) | (method == deflated ? fastDeflateFlag : 0));
    ReplacedHeaders headers;
    headers.record = entry.record;
    char* record = headers.record.data();
    // The version needed is raised to at least 20 for deflate, but is never lowered where the old
    // entry needed more.
    setLittleEndian16(record + 6, std::max(littleEndian16(record + 6), deflateVersion));
    setLittleEndian16(record + 8, flags);
    setLittleEndian16(record + 10, method);
    setLittleEndian16(record + 12, when.time);
    setLittleEndian16(record + 14, when.date);
    setLittleEndian32(record + 16, crc);
    setLittleEndian32(record + 20, static_cast<std::uint32_t>(compressedSize));
    setLittleEndian32(record + 24, static_cast<std::uint32_t>(size));

    headers.local.assign(localHeaderSize, '\0');
    char* local = headers.local.data();
    setLittleEndian32(local, localHeaderSignature);
    // The local header takes the same 24 bytes as the record, so both agree on method, date,
    // checksum and sizes; the extra field length is then zeroed because only the name follows.
    std::copy(record + 6, record + 30, local + 4);  // version needed to the name's length
    setLittleEndian16(local + 28, 0);
    headers.local += entry.name;
    return headers;
}

}  // namespace

ZipRewrite::ZipRewrite(const SourceFile& file, const ZipLayout& layout, std::set<std::size_t> mayChange,
                       BackgroundWork* work)
    : file_(file), layout_(layout), mayChange_(std::move(mayChange)), out_(file), newOffsets_(layout.entries.size()),
      work_(work)
{
    // Without background work the copy runs here, so the constructor returns with every
    // unchangeable entry already written.
    if (!work_) {
        copyUnchangeable();
        return;
    }
    // The posted task captures `this`, which is why the destructor must deal with it.
    copying_ = work_->post([this](BackgroundWork::Lane) { copyUnchangeable(); });
    // Without a second thread it would wait for `finish`: the disk is to write it meanwhile.
    if (!work_->hasThread())
        work_->wait(*copying_);
}

ZipRewrite::~ZipRewrite()
{
    // A copy that is still posted refers to this object, so it is handed to `work_->drop` before
    // the members it uses are destroyed.
    if (copying_)
        work_->drop(*copying_);
}

void ZipRewrite::copyUnchangeable()
{
    const auto& entries = layout_.entries;
    // Example: with entries 0, 1 and 2 back to back and 1 in `mayChange_`, entries 0 and 2 are
    // copied separately; a gap between two entries in the source also splits a run.
    const auto copiedNow = [this](std::size_t index) { return !mayChange_.count(index); };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!copiedNow(i))
            continue;
        // A run of entries that follow each other in the file goes in one copy.
        const std::size_t first = i;
        while (i + 1 < entries.size() && copiedNow(i + 1) && entries[i + 1].offset == entries[i].end)
            ++i;
        copyRun(first, i);
    }
    out_.startFlushing();
}

void ZipRewrite::copyRun(std::size_t first, std::size_t last)
{
    const auto& entries = layout_.entries;
    // Each entry keeps its distance from the start of its run: a run read from source offset 100
    // and written at 0 puts the entry that stood at 350 at offset 250.
    const std::uint64_t at = out_.tell();
    out_.copyFrom(file_, entries[first].offset, entries[last].end - entries[first].offset);
    for (std::size_t i = first; i <= last; ++i)
        newOffsets_[i] = static_cast<std::uint32_t>(at + entries[i].offset - entries[first].offset);
}

bool ZipRewrite::fits(const SourceFile& file, const ZipLayout& layout,
                      const std::map<std::size_t, std::string>& replaced, const Replacements& replacements)
{
    // The bound starts from the whole source file, old bytes of replaced entries included, so it
    // errs high; under 0xffffffff every offset and size that `finish` casts to 32 bits keeps its
    // value.
    std::uint64_t largest = file.size();
    for (const auto& [index, name] : replaced)
        largest += largestEntry(layout.entries.at(index), replacements.parts().at(name));
    return largest < 0xffffffff;
}

bool ZipRewrite::finish(const std::map<std::size_t, std::string>& replaced, Replacements& replacements)
{
    // Both refusals come before waiting or writing anything, so the output is left as the
    // constructor made it.
    for (const auto& [index, name] : replaced) {
        if (!mayChange_.count(index))
            return false;
    }
    if (!fits(file_, layout_, replaced, replacements))
        return false;
    // The copy must end first: it also appends to `out_`, and the offsets below come from
    // `out_.tell()`.
    if (copying_)
        work_->wait(*copying_);

    const DosTime now = dosTimeNow();
    const auto& entries = layout_.entries;
    std::map<std::size_t, std::string> newRecords;
    // `mayChange_` is ordered, so these entries follow every copied one in ascending index order;
    // those not replaced are copied with their old headers.
    for (const std::size_t i : mayChange_) {
        const auto replacedHere = replaced.find(i);
        if (replacedHere == replaced.end()) {
            copyRun(i, i);
            continue;
        }
        const ZipLayout::Entry& entry = entries[i];
        const std::string& bytes = replacements.parts().at(replacedHere->second);
        // A stored entry stays stored, with its checksum computed here over the raw bytes; an
        // entry of any other method is written deflated, using the bytes and checksum that
        // `replacements` prepared.
        const bool keptStored = entry.method == stored;
        const Replacements::Deflated* deflatedPart = keptStored ? nullptr : &replacements.deflated(replacedHere->second);
        const std::string& written = keptStored ? bytes : deflatedPart->bytes;
        const std::uint32_t crc = keptStored ? partChecksum(bytes) : deflatedPart->crc;
        ReplacedHeaders headers =
            headersFor(entry, keptStored ? stored : deflated, now, crc, written.size(), bytes.size());
        // The offset is taken before the local header is written, since the directory record must
        // point at that header.
        newOffsets_[i] = static_cast<std::uint32_t>(out_.tell());
        out_.write(headers.local.data(), headers.local.size());
        out_.write(written.data(), written.size());
        newRecords[i] = std::move(headers.record);
    }

    std::string directory;
    // Every record, copied or fresh, gets its entry's new local header offset; nothing else in a
    // record that was not replaced changes.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto fresh = newRecords.find(i);
        std::string record = fresh == newRecords.end() ? entries[i].record : std::move(fresh->second);
        setLittleEndian32(record.data() + 42, newOffsets_[i]);
        directory += record;
    }
    // The entry counts stay as they were, since no entry is added or removed. The directory's
    // start is the write position just before it is written.
    std::string end = layout_.endRecord;
    setLittleEndian32(end.data() + 12, static_cast<std::uint32_t>(directory.size()));
    setLittleEndian32(end.data() + 16, static_cast<std::uint32_t>(out_.tell()));
    out_.write(directory.data(), directory.size());
    out_.write(end.data(), end.size());
    // Only here does the new file take the original's place.
    out_.commit();
    return true;
}

}  // namespace veltrano::engine
