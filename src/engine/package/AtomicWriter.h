#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veltrano::engine {

class SourceFile;

// Writes the new content of a file beside it and puts it in place only when complete.
// The content goes to an unnamed temporary file in the same folder (a named one where the
// file system cannot do unnamed ones), so a killed process leaves nothing behind. `commit`
// flushes it, gives it the original's permissions and owner, checks that nobody changed the
// original meanwhile and renames it over the original. Anything short of a successful commit
// leaves the original as it was and the temporary file gone.
class AtomicWriter {
public:
    explicit AtomicWriter(const SourceFile& original);
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    void write(const void* data, std::size_t size);
    // Appends `size` bytes of `source` from `offset`, copied in the kernel where the file system can.
    void copyFrom(const SourceFile& source, std::uint64_t offset, std::uint64_t size);
    void seek(std::int64_t offset, int whence);
    std::uint64_t tell() const { return position_; }
    // Starts putting what is written so far on disk, so that the flush of `commit` has less left
    // to wait for. Only a head start: `commit` still flushes everything.
    void startFlushing();

    void commit();
    void discard();

private:
    void fail(int err, const std::string& action);
    void flush();
    void writeAt(std::uint64_t offset, const char* data, std::size_t size);
    void linkTemporaryName();
    void removeTemporaryName();

    const SourceFile& original_;
    std::string folder_;
    std::string fileName_;
    std::string temporaryName_;  // set once the temporary file has a name in the folder
    int folderFd_ = -1;
    int fd_ = -1;
    bool unnamed_ = false;
    std::uint64_t position_ = 0;
    std::uint64_t end_ = 0;
    // libzip writes in small pieces and seeks back to patch headers; the pieces are gathered
    // here, patched in place, and written in large ones.
    std::vector<char> pending_;
    std::uint64_t pendingOffset_ = 0;
};

// Throws when the file or its folder is marked read-only for the current user. Checked from
// the permission bits, so it holds for an administrator too, as a read-only flag would.
void requireWritable(const SourceFile& original);

}  // namespace veltrano::engine
