/*
 * Replaces a file by writing its new content into a temporary file in the same folder and renaming
 * that over the original on commit. The constructor checks the permission bits, opens the folder
 * and creates an unnamed O_TMPFILE file, or else a named ".name.suffix.tmp" one. `write` gathers
 * small writes in `pending_`, so a seek back into recent bytes patches memory rather than the
 * file, and `copyFrom` copies ranges of a SourceFile, in the kernel where it can. `commit`
 * flushes, copies mode and owner, fsyncs, checks the original, names an unnamed file and renames
 * it. `discard`, called by the destructor and by `fail`, closes the descriptors and unlinks any
 * named temporary file.
 */
#include "engine/package/AtomicWriter.h"

#include "engine/EngineFailure.h"
#include "engine/package/SourceFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace veltrano::engine {

namespace {

// Mirrors the kernel's check for an ordinary user: only the first class that matches counts. An
// owner without S_IWUSR is refused even when S_IWOTH is set.
bool writableByPermissionBits(const struct stat& status)
{
    if (status.st_uid == ::geteuid())
        return (status.st_mode & S_IWUSR) != 0;
    if (status.st_gid == ::getegid())
        return (status.st_mode & S_IWGRP) != 0;
    // getgroups(0, nullptr) returns the count of supplementary groups; a negative result becomes
    // 0, so the loop is skipped and the other bits decide.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    if (!groups.empty() && ::getgroups(static_cast<int>(groups.size()), groups.data()) >= 0) {
        for (const gid_t group : groups) {
            if (group == status.st_gid)
                return (status.st_mode & S_IWGRP) != 0;
        }
    }
    return (status.st_mode & S_IWOTH) != 0;
}

// "/a/b.pptx" gives "/a", "/b.pptx" gives "/", and "b.pptx" gives ".".
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string randomSuffix()
{
    unsigned char bytes[6] = {};
    // A short or failed getrandom falls back to the pid mixed with a process-wide counter, so two
    // calls in one process still differ.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Atomic: workers of one process save side by side.
        static std::atomic<unsigned> counter = 0;
        const unsigned mix = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
    }
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (const unsigned char b : bytes)
        suffix += alphabet[b % 36];
    return suffix;
}

}  // namespace

void requireWritable(const SourceFile& original)
{
    struct stat now {};
    // A failed stat of the folder below is ignored, which leaves opening the folder in the
    // constructor to report it.
    if (::stat(original.target().c_str(), &now) != 0)
        throw systemFailure(errno, original.path(), "cannot be written");
    if (!writableByPermissionBits(now))
        throw Failure(failure::PermissionDenied,
                      "The file " + quoted(original.path()) + " cannot be written: it is read-only.");
    const std::string folder = folderOf(original.target());
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) == 0 && !writableByPermissionBits(folderStatus))
        throw Failure(failure::PermissionDenied, "The file " + quoted(original.path())
                                                     + " cannot be written: its folder " + quoted(folder)
                                                     + " is read-only.");
}

AtomicWriter::AtomicWriter(const SourceFile& original)
    : original_(original), folder_(folderOf(original.target())), fileName_(nameOf(original.target()))
{
    requireWritable(original);
    // The folder descriptor is kept so that openat, linkat, renameat and the final fsync all act
    // on this one folder, even if its path changes.
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0)
        fail(errno, "cannot be written");
    // Where the file system refuses O_TMPFILE, fd_ stays negative and a named file is tried
    // instead.
    fd_ = ::openat(folderFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    unnamed_ = fd_ >= 0;
    if (!unnamed_) {
        // Up to 100 random names are tried; only EEXIST moves on to the next, and O_EXCL keeps an
        // existing file from ever being opened.
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            temporaryName_ = "." + fileName_ + "." + randomSuffix() + ".tmp";
            fd_ = ::openat(folderFd_, temporaryName_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0) {
            // Cleared so that discard does not unlink the last name tried, which belongs to
            // another file.
            temporaryName_.clear();
            fail(errno, "cannot be written");
        }
    }
}

AtomicWriter::~AtomicWriter()
{
    discard();
}

// Discards before throwing, so the temporary file is gone once the exception leaves.
void AtomicWriter::fail(int err, const std::string& action)
{
    discard();
    throw systemFailure(err, original_.path(), action);
}

// pwrite may write less than asked and leaves the descriptor's offset alone; the loop retries on
// EINTR and resumes after each partial write.
void AtomicWriter::writeAt(std::uint64_t offset, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, "cannot be written");
        }
        done += static_cast<std::size_t>(n);
    }
}

void AtomicWriter::flush()
{
    if (!pending_.empty()) {
        writeAt(pendingOffset_, pending_.data(), pending_.size());
        pending_.clear();
    }
}

// Example: with 100 bytes gathered at 1000, a 4-byte write at 1010 overwrites bytes 10 to 13 of
// pending_, and a write at 1100 extends it. A write at 2000 flushes first. A write of 256 KiB or
// more with nothing gathered goes straight to the file.
void AtomicWriter::write(const void* data, std::size_t size)
{
    constexpr std::size_t chunk = 256 * 1024;
    const auto* bytes = static_cast<const char*>(data);
    // libzip writes in small pieces and goes back to finish each entry's local header: a write
    // within or right after the gathered bytes joins them, anything else flushes them first.
    if (position_ < pendingOffset_ || position_ > pendingOffset_ + pending_.size())
        flush();
    if (pending_.empty() && size >= chunk) {
        writeAt(position_, bytes, size);
    } else {
        if (pending_.empty())
            pendingOffset_ = position_;
        const auto at = static_cast<std::size_t>(position_ - pendingOffset_);
        // Only grows: a write inside the gathered bytes keeps the size.
        if (at + size > pending_.size())
            pending_.resize(at + size);
        std::memcpy(pending_.data() + at, bytes, size);
        if (pending_.size() >= chunk)
            flush();
    }
    position_ += size;
    // end_ is the furthest byte written, the base of SEEK_END.
    end_ = std::max(end_, position_);
}

void AtomicWriter::copyFrom(const SourceFile& source, std::uint64_t offset, std::uint64_t size)
{
    // A small range (a relationships part, an unchanged page) costs less read and gathered with
    // the writes around it than copied in the kernel, whose set-up costs more than the copy.
    constexpr std::uint64_t smallRange = 16 * 1024;
    if (size <= smallRange) {
        char buffer[smallRange];
        // A short read means the source ended before the range did.
        if (source.readAt(offset, buffer, static_cast<std::size_t>(size)) < size) {
            discard();
            throw changedByAnotherProgram(original_.path());
        }
        write(buffer, static_cast<std::size_t>(size));
        return;
    }
    // Flushed first, so that no gathered bytes are written later over the range copied below.
    flush();
    std::uint64_t done = 0;
    bool inKernel = true;
    std::vector<char> buffer;
    while (done < size) {
        const std::uint64_t left = size - done;
        ssize_t n = 0;
        if (inKernel) {
            auto from = static_cast<off_t>(offset + done);
            auto to = static_cast<off_t>(position_ + done);
            // With explicit offsets neither descriptor's offset moves; the call may copy less than
            // asked, hence the loop.
            n = ::copy_file_range(source.descriptor(), &from, fd_, &to, static_cast<std::size_t>(left), 0);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // Not between these files (another file system, an old kernel): copy it ourselves.
                if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) {
                    inKernel = false;
                    continue;
                }
                fail(errno, "cannot be written");
            }
        } else {
            buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, 256 * 1024)));
            n = static_cast<ssize_t>(source.readAt(offset + done, buffer.data(), buffer.size()));
            // Only the bytes actually read are written; a read of none is caught just below.
            writeAt(position_ + done, buffer.data(), static_cast<std::size_t>(n));
        }
        // The original got shorter since it was read: it is not the file it was.
        if (n == 0) {
            discard();
            throw changedByAnotherProgram(original_.path());
        }
        done += static_cast<std::uint64_t>(n);
    }
    position_ += size;
    end_ = std::max(end_, position_);
}

void AtomicWriter::startFlushing()
{
    flush();
    // A failure here shows again in the fsync of commit, which reports it.
    if (fd_ >= 0)
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void AtomicWriter::seek(std::int64_t offset, int whence)
{
    // Any whence other than SEEK_CUR and SEEK_END counts from 0. Example: with end_ at 5000,
    // seek(-22, SEEK_END) puts position_ at 4978; a target past end_ is allowed.
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<std::int64_t>(position_);
    else if (whence == SEEK_END)
        base = static_cast<std::int64_t>(end_);
    const std::int64_t target = base + offset;
    if (target < 0)
        fail(EINVAL, "cannot be written");
    position_ = static_cast<std::uint64_t>(target);
}

void AtomicWriter::linkTemporaryName()
{
    // Linking the /proc path of the descriptor with AT_SYMLINK_FOLLOW gives the unnamed file a
    // name in the folder.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName_ = "." + fileName_ + "." + randomSuffix() + ".tmp";
        if (::linkat(AT_FDCWD, self.c_str(), folderFd_, temporaryName_.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return;
        if (errno != EEXIST) {
            // errno is saved before any further call can change it.
            const int err = errno;
            temporaryName_.clear();
            fail(err, "cannot be written");
        }
    }
    // Cleared so that discard does not unlink a name held by another file.
    temporaryName_.clear();
    fail(EEXIST, "cannot be written");
}

void AtomicWriter::removeTemporaryName()
{
    if (!temporaryName_.empty()) {
        ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
        temporaryName_.clear();
    }
}

void AtomicWriter::commit()
{
    // After a commit or discard fd_ is -1, so a second commit throws instead of renaming.
    if (fd_ < 0)
        throw Failure(failure::PathFileAccessError, "The file " + quoted(original_.path()) + " cannot be written.");
    flush();
    // Permissions as they are now: someone may have changed them since the deck was opened. Set
    // before the fsync, so that it puts them on disk with the content.
    struct stat status {};
    if (::stat(original_.target().c_str(), &status) != 0)
        fail(errno, "cannot be written");
    // Ownership is changed only where it differs from the saver's; a refused fchown is ignored.
    if ((status.st_uid != ::geteuid() || status.st_gid != ::getegid())
        && ::fchown(fd_, status.st_uid, status.st_gid) != 0) {
        // Not allowed to give the copy the original's owner: the file then belongs to whoever
        // saves it, as with any editor that saves by replacing.
    }
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    if (::fchmod(fd_, status.st_mode & 07777) != 0 || ::fsync(fd_) != 0)
        fail(errno, "cannot be written");
    try {
        // The last check before the rename; its failure discards the temporary file and rethrows
        // it unchanged.
        original_.requireUnchanged();
    } catch (...) {
        discard();
        throw;
    }
    if (unnamed_)
        linkTemporaryName();
    // Both names are resolved in folderFd_, so the rename replaces the file in the same folder the
    // temporary file was made in.
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, fileName_.c_str()) != 0)
        fail(errno, "cannot be written");
    original_.noteReplaced();
    // After the rename the temporary name no longer exists; clearing it keeps discard from
    // unlinking a later file of that name.
    temporaryName_.clear();
    ::fsync(folderFd_);
    ::close(fd_);
    fd_ = -1;
    ::close(folderFd_);
    folderFd_ = -1;
}

// Can run any number of times: each descriptor is checked and reset to -1. The name is removed
// before the folder descriptor it is relative to is closed; an unnamed file vanishes when fd_
// closes.
void AtomicWriter::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (folderFd_ >= 0) {
        removeTemporaryName();
        ::close(folderFd_);
        folderFd_ = -1;
    }
}

}  // namespace veltrano::engine
