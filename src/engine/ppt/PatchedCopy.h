#pragma once

#include <cstdint>
#include <vector>

namespace veltrano::engine {
class SourceFile;
}

namespace veltrano::engine::ppt {

struct BytePatch {
    std::uint64_t offset = 0;
    char value = 0;
};

// Replaces `file` atomically by a copy of itself with the given bytes changed (`patches`
// sorted by offset, inside the file). The copy goes through in pieces, so memory does not
// grow with the file.
void writePatchedCopy(const SourceFile& file, const std::vector<BytePatch>& patches);

}  // namespace veltrano::engine::ppt
