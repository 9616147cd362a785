/*
 * Copies the source file through an AtomicWriter in pieces of one mebibyte, overwriting each
 * patched byte while its piece is in memory, and replaces the file only at commit. Because patches
 * are sorted, one iterator advances across all pieces.
 */
#include "engine/ppt/PatchedCopy.h"

#include "engine/package/AtomicWriter.h"
#include "engine/package/SourceFile.h"

#include <algorithm>

namespace veltrano::engine::ppt {

namespace {

constexpr std::size_t pieceSize = 1 << 20;

}  // namespace

void writePatchedCopy(const SourceFile& file, const std::vector<BytePatch>& patches)
{
    AtomicWriter writer(file);
    std::vector<char> piece(pieceSize);
    auto patch = patches.begin();
    for (std::uint64_t at = 0; at < file.size();) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, file.size() - at));
        // A short read throws the changed-by-another-program failure before anything is committed.
        if (file.readAt(at, piece.data(), wanted) != wanted)
            throw changedByAnotherProgram(file.path());
        for (; patch != patches.end() && patch->offset < at + wanted; ++patch)
            piece[static_cast<std::size_t>(patch->offset - at)] = patch->value;
        writer.write(piece.data(), wanted);
        at += wanted;
    }
    writer.commit();
}

}  // namespace veltrano::engine::ppt
