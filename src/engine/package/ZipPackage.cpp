/*
 * Opens a deck's zip archive through libzip with a custom source whose callbacks read the original
 * through a read-ahead buffer and write saves through an AtomicWriter, and also parses the plain
 * layout where there is one. Reads try the layout first, then libzip's raw deflated stream
 * inflated whole, then libzip's streaming reader. Saves either copy untouched entries as byte
 * ranges via ZipRewrite or replace entries in libzip and close it; a successful save leaves the
 * package closed. Exceptions thrown inside callbacks are kept in the context and rethrown after
 * libzip returns.
 */
#include "engine/package/ZipPackage.h"

#include "engine/EngineFailure.h"
#include "engine/LittleEndian.h"
#include "engine/package/AtomicWriter.h"
#include "engine/package/DeflatedPart.h"
#include "engine/package/PartCodec.h"
#include "engine/package/Replacements.h"
#include "engine/package/SourceFile.h"
#include "engine/package/ZipLayout.h"
#include "engine/package/ZipRewrite.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>
#include <string_view>

namespace veltrano::engine {

// What libzip's callbacks need: reads come from the original, writes go to an AtomicWriter.
// A failure inside a callback is kept here and rethrown once libzip has unwound.
struct ZipPackage::SourceContext {
    const SourceFile* file = nullptr;
    // libzip's read and seek position in the original; writes keep their own position in the
    // writer.
    std::uint64_t position = 0;
    // libzip reads headers and entries in small pieces, mostly one after the other; they are
    // served from one larger read of the file.
    std::vector<char> readAhead;
    // File offset of readAhead[0]; near the end of the file the buffer may hold fewer than 64 KB.
    std::uint64_t readAheadOffset = 0;
    zip_error_t error {};
    std::unique_ptr<AtomicWriter> writer;
    // Cleared before reads and closes whose failures are to be reported.
    std::exception_ptr failure;

    SourceContext() { zip_error_init(&error); }
    ~SourceContext() { zip_error_fini(&error); }
};

namespace {

using Context = ZipPackage::SourceContext;

constexpr std::size_t readAheadSize = 64 * 1024;

std::size_t readAt(Context& context, std::uint64_t offset, void* data, std::size_t count)
{
    auto& buffer = context.readAhead;
    // A range wholly inside the buffer is copied from it. Otherwise a small read refills the
    // buffer with 64 KB starting at its own offset: a 30-byte header read at 1000 loads 1000 to
    // 66535, and a following 4-byte read at 1030 needs no system call.
    const bool buffered = offset >= context.readAheadOffset && offset + count <= context.readAheadOffset + buffer.size();
    if (!buffered && count < readAheadSize) {
        buffer.resize(readAheadSize);
        buffer.resize(context.file->readAt(offset, buffer.data(), readAheadSize));
        context.readAheadOffset = offset;
    }
    // Reads of 64 KB or more, and reads past a short buffer at the end of the file, go straight to
    // the file.
    if (offset < context.readAheadOffset || offset + count > context.readAheadOffset + buffer.size())
        return context.file->readAt(offset, data, count);
    std::memcpy(data, buffer.data() + (offset - context.readAheadOffset), count);
    return count;
}

zip_int64_t handle(Context& context, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    const std::uint64_t size = context.file->size();
    switch (command) {
    case ZIP_SOURCE_OPEN:
        context.position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Reads are clamped to the size seen when the file was opened, so a file grown since is
        // read only that far.
        const std::uint64_t left = context.position < size ? size - context.position : 0;
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(length, left));
        const std::size_t n = readAt(context, context.position, data, count);
        context.position += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &context.error);
        if (stat == nullptr)
            return -1;
        zip_stat_init(stat);
        stat->size = size;
        stat->mtime = context.file->status().st_mtim.tv_sec;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&context.error, data, length);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(context.position, size, data, length, &context.error);
        if (to < 0)
            return -1;
        context.position = static_cast<std::uint64_t>(to);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(context.position);
    case ZIP_SOURCE_SUPPORTS:
        // Tells libzip the source accepts the write commands below, which zip_close uses to write
        // the archive.
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_BEGIN_WRITE:
        // Each write session gets a fresh AtomicWriter over the original file.
        context.writer = std::make_unique<AtomicWriter>(*context.file);
        return 0;
    case ZIP_SOURCE_WRITE:
        context.writer->write(data, length);
        return static_cast<zip_int64_t>(length);
    case ZIP_SOURCE_SEEK_WRITE: {
        auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &context.error);
        if (args == nullptr)
            return -1;
        context.writer->seek(args->offset, args->whence);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(context.writer->tell());
    case ZIP_SOURCE_COMMIT_WRITE:
        context.writer->commit();
        context.writer.reset();
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        context.writer.reset();
        return 0;
    case ZIP_SOURCE_REMOVE:  // the user's file is never deleted
    default:
        zip_error_set(&context.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_int64_t sourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto& context = *static_cast<Context*>(userdata);
    try {
        return handle(context, data, length, command);
    } catch (...) {
        // Only the first exception is kept; libzip sees a read error for reads and a write error
        // for any other command.
        if (!context.failure)
            context.failure = std::current_exception();
        zip_error_set(&context.error, command == ZIP_SOURCE_READ ? ZIP_ER_READ : ZIP_ER_WRITE, 0);
        return -1;
    }
}

std::string folded(std::string name)
{
    // Folds only ASCII A to Z, so "[Content_Types].xml" and "[content_types].xml" find the same
    // entry, while non-ASCII bytes must match exactly.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return name;
}

// A deflated part is inflated whole unless its stream is far larger than its content.
bool inflatesWhole(std::uint64_t compressedSize, std::uint64_t size)
{
    // Example: content of 8000 bytes allows a stream of up to 8000 + 1000 + 1024 = 10024 bytes.
    return compressedSize <= size + size / 8 + 1024;
}

// What `data` holds, inflated (or as it is, when stored) into exactly `size` bytes that match
// `crc`; nothing when it is not exactly that.
std::optional<std::string> checkedPart(std::string_view data, bool deflated, std::uint64_t size, std::uint32_t crc,
                                       PartInflater& inflater)
{
    std::optional<std::string> part =
        deflated ? inflater.inflate(data, static_cast<std::size_t>(size)) : std::string(data);
    // A stored part is copied as is and needs only its CRC to match; a failed inflate and a
    // mismatched CRC both give nothing.
    if (!part || partChecksum(*part) != crc)
        return std::nullopt;
    return part;
}

std::string megabytes(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

}  // namespace

ZipPackage::ZipPackage(std::unique_ptr<SourceFile> file, PackageLimits limits)
    : file_(std::move(file)), limits_(limits)
{
    // Throws, as openArchive does, when the archive cannot be opened.
    openArchive();
}

ZipPackage::~ZipPackage()
{
    if (archive_ != nullptr)
        zip_discard(archive_);
}

void ZipPackage::openArchive()
{
    // A fresh context each time, so a reopen after a failed save starts with no buffered bytes,
    // writer or kept failure.
    context_ = std::make_unique<SourceContext>();
    context_->file = file_.get();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(sourceCallback, context_.get(), &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        throw Failure(failure::PathFileAccessError, "The file " + quoted(file_->path()) + " cannot be opened: out of memory.");
    }
    archive_ = zip_open_from_source(source, 0, &error);
    if (archive_ == nullptr) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        // A failure thrown by a callback, such as a read error, is reported before libzip's own
        // code so that it is not taken for damage.
        if (context_->failure)
            std::rethrow_exception(context_->failure);
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            damaged("its table of contents is missing or broken (the file may be truncated)");
        damaged("it cannot be read as a zip package");
    }
    zip_error_fini(&error);

    names_.clear();
    indexByFoldedName_.clear();
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        // Names are kept in index order, so an index from `find` picks both its spelling in
        // `names_` and the layout's entry at the same place.
        names_.emplace_back(name != nullptr ? name : "");
        indexByFoldedName_.emplace(folded(names_.back()), static_cast<std::uint64_t>(i));
    }
    // Nothing when the archive is not plain or its directory differs from libzip's list; reads and
    // saves then take libzip's way.
    layout_ = readZipLayout(*file_, names_);
}

void ZipPackage::damaged(const std::string& what) const
{
    // Always throws, so code after a call to it never runs.
    throw Failure(failure::Damaged, "The file " + quoted(file_->path()) + " is damaged: " + what + ".");
}

std::optional<std::uint64_t> ZipPackage::find(const std::string& name) const
{
    // Lookups ignore ASCII case: "PPT/Slides/Slide1.xml" finds "ppt/slides/slide1.xml".
    const auto found = indexByFoldedName_.find(folded(name));
    if (found == indexByFoldedName_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> ZipPackage::exactName(const std::string& name) const
{
    const auto index = find(name);
    if (!index)
        return std::nullopt;
    return names_[*index];
}

std::string ZipPackage::read(const std::string& name) const
{
    if (archive_ == nullptr)
        throw Failure(failure::ObjectNotSet, "The file " + quoted(file_->path()) + " is no longer open.");
    const auto index = find(name);
    if (!index)
        damaged("the part \"" + name + "\" is missing");
    if (layout_) {
        // The layout path returns nothing for an entry it does not handle or whose bytes do not
        // check out; libzip then reads the same entry.
        if (auto bytes = readByLayout(static_cast<std::size_t>(*index), name, inflater()))
            return std::move(*bytes);
    }
    zip_stat_t stat;
    if (zip_stat_index(archive_, *index, 0, &stat) != 0)
        damaged("the part \"" + name + "\" cannot be read");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw Failure(failure::PasswordProtected,
                      "The file " + quoted(file_->path()) + " is protected by a password.");
    // Uses the sizes the record claims; the streaming loop below also checks the count that
    // actually arrives.
    requireWithinLimits(name, stat.size, stat.comp_size);

    // Deflated parts are inflated whole, which is faster. Other methods, the rare stream far
    // larger than its content and any part that does not inflate to exactly what its record says
    // take libzip's streaming way, which decides as it always did.
    const bool wholeDeflated = stat.comp_method == ZIP_CM_DEFLATE && (stat.valid & ZIP_STAT_COMP_SIZE)
        && (stat.valid & ZIP_STAT_CRC) && inflatesWhole(stat.comp_size, stat.size);
    if (wholeDeflated) {
        if (auto bytes = readDeflated(*index, stat))
            return std::move(*bytes);
    }

    zip_file_t* entry = zip_fopen_index(archive_, *index, 0);
    if (entry == nullptr) {
        if (context_->failure)
            std::rethrow_exception(context_->failure);
        damaged("the part \"" + name + "\" cannot be unpacked");
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(stat.size));
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
        if (n < 0) {
            zip_fclose(entry);
            if (context_->failure)
                std::rethrow_exception(context_->failure);
            damaged("the part \"" + name + "\" cannot be unpacked");
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // A record may understate the content, so the limit is checked as bytes arrive;
        // requireWithinLimits then throws TooLarge, since the size is over maxPartSize.
        if (bytes.size() > limits_.maxPartSize) {
            zip_fclose(entry);
            requireWithinLimits(name, bytes.size(), 0);
        }
    }
    zip_fclose(entry);
    return bytes;
}

void ZipPackage::requireWithinLimits(const std::string& name, std::uint64_t size, std::uint64_t compressedSize) const
{
    if (size > limits_.maxPartSize)
        throw Failure(failure::TooLarge, "The file " + quoted(file_->path()) + " cannot be changed: its part \""
                                             + name + "\" is larger than " + megabytes(limits_.maxPartSize)
                                             + ".");
    // Integer ratio of inflated to compressed size, checked only for parts of at least
    // ratioCheckFrom bytes; a compressed size of 0 counts as 1. Example: with a maxRatio of 100,
    // 20 MB claimed from 100 KB gives 204 and is refused.
    if (size >= limits_.ratioCheckFrom && size / std::max<std::uint64_t>(compressedSize, 1) > limits_.maxRatio)
        damaged("the part \"" + name + "\" claims to inflate to far more than it holds (a zip bomb)");
}

std::optional<std::string> ZipPackage::readConcurrently(const std::string& name, PartInflater& inflater) const
{
    const auto index = find(name);
    // Uses only the layout, pread on the file and the caller's inflater, never libzip, the
    // read-ahead buffer or the package's own inflater; where the layout cannot serve the part it
    // returns nothing instead of falling back to libzip.
    if (archive_ == nullptr || !layout_ || !index)
        return std::nullopt;
    return readByLayout(static_cast<std::size_t>(*index), name, inflater);
}

std::optional<std::string> ZipPackage::readByLayout(std::size_t index, const std::string& name,
                                                    PartInflater& inflater) const
{
    constexpr std::uint16_t encryptedFlag = 1;
    const ZipLayout::Entry& entry = layout_->entries[index];
    const char* record = entry.record.data();
    // Bytes 24 and 16 of the central directory record hold the uncompressed size and the CRC-32.
    const std::uint32_t size = littleEndian32(record + 24);
    const std::uint32_t crc = littleEndian32(record + 16);
    // Bit 0 of the general purpose flags marks encryption; such an entry throws rather than
    // falling back.
    if (entry.flags & encryptedFlag)
        throw Failure(failure::PasswordProtected,
                      "The file " + quoted(file_->path()) + " is protected by a password.");
    requireWithinLimits(name, size, entry.compressedSize);
    const bool deflated = entry.method == ZIP_CM_DEFLATE && inflatesWhole(entry.compressedSize, size);
    // A stored entry must have equal sizes, so the data taken below is exactly the part.
    const bool stored = entry.method == ZIP_CM_STORE && entry.compressedSize == size;
    if (!deflated && !stored)
        return std::nullopt;

    // The local header, its name and extra field, and the data, in one read: PowerPoint pads
    // every local extra field to hundreds of bytes, and an extra field is never longer than
    // 64 KB, so up to the next entry, at most that much more, holds them all.
    const std::uint64_t span = entry.end - entry.offset;
    constexpr std::uint64_t longestExtraField = 0xffff;
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(
                          span, localHeaderSize + entry.name.size() + longestExtraField + entry.compressedSize)),
                      '\0');
    bytes.resize(file_->readAt(entry.offset, bytes.data(), bytes.size()));
    // Offset 26 of the local header is its name length, which must agree with the directory's;
    // offset 28 below is the extra field length.
    if (bytes.size() < localHeaderSize || littleEndian32(bytes.data()) != localHeaderSignature
        || littleEndian16(bytes.data() + 26) != entry.name.size())
        return std::nullopt;
    // Example: a 21-byte name and a 300-byte extra field put the data at 30 + 21 + 300 = 351 bytes
    // into what was read.
    const std::uint64_t dataOffset = localHeaderSize + entry.name.size() + littleEndian16(bytes.data() + 28);
    // What was read ends at the next entry, or where a file cut short since it was opened ends.
    if (dataOffset + entry.compressedSize > bytes.size())
        return std::nullopt;
    return checkedPart(std::string_view(bytes.data() + dataOffset, entry.compressedSize), deflated, size, crc,
                       inflater);
}

std::optional<std::string> ZipPackage::readDeflated(std::uint64_t index, const struct zip_stat& stat) const
{
    // A failure to read the file is reported as such; anything else is for libzip's way to judge.
    const auto unread = [&]() -> std::optional<std::string> {
        if (context_->failure)
            std::rethrow_exception(context_->failure);
        return std::nullopt;
    };
    // Cleared so that only a failure from these reads is rethrown, not one left from an earlier
    // call.
    context_->failure = nullptr;
    // ZIP_FL_COMPRESSED gives the raw deflate stream, which is then inflated in one call.
    zip_file_t* entry = zip_fopen_index(archive_, index, ZIP_FL_COMPRESSED);
    if (entry == nullptr)
        return unread();
    std::string deflated(static_cast<std::size_t>(stat.comp_size), '\0');
    std::size_t done = 0;
    while (done < deflated.size()) {
        const zip_int64_t n = zip_fread(entry, deflated.data() + done, deflated.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    zip_fclose(entry);
    if (done < deflated.size())
        return unread();
    // The inflated bytes are checked against libzip's size and CRC; nothing sends `read` on to
    // libzip's streaming reader.
    return checkedPart(deflated, true, stat.size, stat.crc, inflater());
}

PartInflater& ZipPackage::inflater() const
{
    // Created on first use and reused by every read on this package; callers of readConcurrently
    // bring their own.
    if (!inflater_)
        inflater_ = std::make_unique<PartInflater>();
    return *inflater_;
}

void ZipPackage::save(const std::map<std::string, std::string>& parts)
{
    BackgroundWork work;
    Replacements replacements(work);
    // Each part is copied into the replacements, whose deflating starts in the background as it is
    // set.
    for (const auto& [name, bytes] : parts)
        replacements.set(name, bytes);
    save(replacements);
}

bool ZipPackage::isStored(const std::string& name) const
{
    const auto index = find(name);
    zip_stat_t stat;
    return index && archive_ != nullptr && zip_stat_index(archive_, *index, 0, &stat) == 0
        && (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
}

std::unique_ptr<ZipRewrite> ZipPackage::beginRewrite(const std::vector<std::string>& mayChange,
                                                     BackgroundWork* work) const
{
    if (!layout_ || archive_ == nullptr)
        return nullptr;
    std::set<std::size_t> indexes;
    for (const std::string& name : mayChange) {
        if (const auto index = find(name))
            indexes.insert(static_cast<std::size_t>(*index));
    }
    try {
        return std::make_unique<ZipRewrite>(*file_, *layout_, std::move(indexes), work);
    } catch (const Failure&) {
        // A ZipRewrite that cannot start gives nullptr, and save then builds its own or uses
        // libzip.
        return nullptr;
    }
}

void ZipPackage::save(Replacements& replacements, std::unique_ptr<ZipRewrite> begun)
{
    if (replacements.empty())
        return;
    if (archive_ == nullptr)
        throw Failure(failure::ObjectNotSet, "The file " + quoted(file_->path()) + " is no longer open.");
    requireWritable(*file_);
    std::map<std::size_t, std::string> byIndex;
    for (const auto& [name, bytes] : replacements.parts()) {
        const auto index = find(name);
        if (!index)
            damaged("the part \"" + name + "\" is missing");
        // Keyed by index so that later loops go in archive order; the name picks the bytes in
        // `replacements`.
        byIndex[static_cast<std::size_t>(*index)] = name;
    }
    // A plain archive is written by copying its untouched entries as they lie in the file;
    // anything else goes through libzip.
    if (layout_ && ZipRewrite::fits(*file_, *layout_, byIndex, replacements)) {
        bool written = begun && begun->finish(byIndex, replacements);
        begun.reset();  // unfinished (a replaced part was among those it copied): dropped
        // When the rewrite begun earlier cannot finish, a new one copying all but the replaced
        // indexes is run, without background work.
        if (!written) {
            std::set<std::size_t> replacedIndexes;
            for (const auto& [index, name] : byIndex)
                replacedIndexes.insert(index);
            written = ZipRewrite(*file_, *layout_, std::move(replacedIndexes)).finish(byIndex, replacements);
        }
        // After a rewrite the libzip handle describes the old file, so the package is closed:
        // later reads throw ObjectNotSet and readConcurrently returns nothing.
        if (written) {
            zip_discard(archive_);
            archive_ = nullptr;
            layout_.reset();
            return;
        }
    }
    try {
        for (const auto& [index, name] : byIndex) {
            // `bytes` is owned by `replacements`, which outlives zip_close below, where libzip
            // reads the buffer sources.
            const std::string& bytes = replacements.parts().at(name);
            zip_stat_t stat;
            if (zip_stat_index(archive_, index, 0, &stat) != 0)
                damaged("the part \"" + name + "\" is missing");
            // A part stored uncompressed stays so (ODF's mimetype must); the rest is handed over as
            // deflated in the background: libzip would deflate a replaced entry at its strongest
            // level, with a new stream for each.
            const bool stored = stat.comp_method == ZIP_CM_STORE;
            zip_source_t* source = stored ? zip_source_buffer(archive_, bytes.data(), bytes.size(), 0)
                                          : deflatedPartSource(archive_, bytes.size(), replacements.deflated(name));
            if (source == nullptr || zip_file_replace(archive_, index, source, 0) != 0) {
                if (source != nullptr)
                    zip_source_free(source);
                damaged("the part \"" + name + "\" cannot be replaced");
            }
            // Sets the method to match the source given: stored bytes as stored, deflated data as
            // deflate.
            zip_set_file_compression(archive_, index, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        }
    } catch (...) {
        zip_unchange_all(archive_);  // nothing half-replaced is left for a later save
        throw;
    }
    // Cleared so that a failure kept from earlier reads is not taken for a failure of this write.
    context_->failure = nullptr;
    if (zip_close(archive_) != 0) {
        // The message and the failure are taken before the discard and the reopen, which frees the
        // archive and replaces the context.
        const std::string message = zip_strerror(archive_);
        const std::exception_ptr failure = context_->failure;
        context_->writer.reset();
        // libzip keeps a half-done write state; start again from the untouched original.
        zip_discard(archive_);
        archive_ = nullptr;
        try {
            openArchive();
        } catch (const Failure&) {
            // Left closed; the failure of the save is the one to report.
        }
        if (failure)
            std::rethrow_exception(failure);
        throw Failure(failure::PathFileAccessError,
                      "The file " + quoted(file_->path()) + " cannot be written: " + message + ".");
    }
    // zip_close frees the archive on success, and the layout no longer matches the new file, so
    // the package is left closed.
    archive_ = nullptr;
    layout_.reset();
}

}  // namespace veltrano::engine
