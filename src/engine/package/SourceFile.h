#pragma once

#include "common/Failure.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrano::engine {

// The original file of a deck, open for reading from Open until Close. A symbolic link is
// followed: `target()` is the regular file that a save replaces, the link itself stays.
class SourceFile {
public:
    explicit SourceFile(const std::string& path);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    const std::string& path() const { return path_; }
    const std::string& target() const { return target_; }
    std::uint64_t size() const { return static_cast<std::uint64_t>(status_.st_size); }
    const struct stat& status() const { return status_; }

    // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t size) const;
    std::string readPrefix(std::size_t size) const;
    // For copies made in the kernel; reads go through `readAt`.
    int descriptor() const { return fd_; }

    // Throws when another program replaced or changed the file since it was opened.
    void requireUnchanged() const;
    // A save has put a new file in its place (see AtomicWriter).
    void noteReplaced() const { replaced_ = true; }

private:
    std::string path_;
    std::string target_;
    int fd_ = -1;
    struct stat status_ {};
    mutable bool replaced_ = false;
};

// Whether two states of a file are the same file, unchanged (device, inode, size, modification time).
bool sameFileState(const struct stat& a, const struct stat& b);

// The failure when another program changed the file at `path` behind the engine's back.
Failure changedByAnotherProgram(const std::string& path);

}  // namespace veltrano::engine
