#include "engine/package/SourceFile.h"

#include "engine/EngineFailure.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <thread>

namespace veltrano::engine {

namespace {

std::string resolvedPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        throw systemFailure(errno, path, "cannot be opened");
    return resolved.get();
}

}  // namespace

bool sameFileState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

Failure changedByAnotherProgram(const std::string& path)
{
    return Failure(failure::ChangedByAnotherProgram,
                   "The file " + quoted(path)
                       + " was changed by another program after Veltrano opened it; it was not overwritten. Open it "
                         "again to change it.");
}

SourceFile::SourceFile(const std::string& path) : path_(path)
{
    if (path.empty())
        throw Failure(failure::FileNotFound, "No file name was given.");
    target_ = resolvedPath(path);
    // O_NONBLOCK: a FIFO or device must not hang the open; it is refused just below.
    fd_ = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0)
        throw systemFailure(errno, path, "cannot be opened");
    if (::fstat(fd_, &status_) != 0) {
        const int err = errno;
        ::close(fd_);
        throw systemFailure(err, path, "cannot be opened");
    }
    if (S_ISDIR(status_.st_mode)) {
        ::close(fd_);
        throw Failure(failure::PathFileAccessError, "The file " + quoted(path) + " cannot be opened: it is a folder.");
    }
    if (!S_ISREG(status_.st_mode)) {
        ::close(fd_);
        throw Failure(failure::PathFileAccessError,
                      "The file " + quoted(path) + " cannot be opened: it is not a regular file.");
    }
}

SourceFile::~SourceFile()
{
    if (fd_ < 0)
        return;
    // Once a save has put a new file in its place, this is the last reference to the old one:
    // closing it frees the old file's blocks, about a millisecond for a 2 MB deck, which the
    // next deck of a batch need not wait for.
    if (replaced_) {
        try {
            std::thread([fd = fd_] { ::close(fd); }).detach();
            return;
        } catch (...) {
            // No thread to be had: closed here.
        }
    }
    ::close(fd_);
}

std::size_t SourceFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) const
{
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < size) {
        const ssize_t n = ::pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw systemFailure(errno, path_, "cannot be read");
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::string SourceFile::readPrefix(std::size_t size) const
{
    std::string bytes(size, '\0');
    bytes.resize(readAt(0, bytes.data(), size));
    return bytes;
}

void SourceFile::requireUnchanged() const
{
    struct stat now {};
    if (::stat(target_.c_str(), &now) != 0 || !sameFileState(now, status_))
        throw changedByAnotherProgram(path_);
}

}  // namespace veltrano::engine
