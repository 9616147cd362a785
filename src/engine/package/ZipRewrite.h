#pragma once

#include "engine/package/AtomicWriter.h"
#include "engine/package/BackgroundWork.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace veltrano::engine {

class Replacements;
class SourceFile;
struct ZipLayout;

// Writes the archive laid out in `layout` over `file` (see AtomicWriter) in two steps, so that
// the bulk of a deck, its pictures, is on its way to the disk while the changed parts are still
// being made. Made, it copies every entry outside `mayChange` (directory indexes) as the byte
// ranges they are, in the kernel where the file system allows: on `work`'s second thread where
// given one (`work` must outlive the rewrite), else at once. `finish` then adds the entries of
// `mayChange`: the replaced ones deflated (stored if they were stored) and dated now, the others
// copied as well; the directory lists every entry in its old order. Destroyed unfinished, it
// leaves the original as it was and nothing beside it.
class ZipRewrite {
public:
    // Whether the archive with the entries at the given indexes replaced stays within the 32-bit
    // offsets of a plain zip.
    static bool fits(const SourceFile& file, const ZipLayout& layout,
                     const std::map<std::size_t, std::string>& replaced, const Replacements& replacements);

    ZipRewrite(const SourceFile& file, const ZipLayout& layout, std::set<std::size_t> mayChange,
               BackgroundWork* work = nullptr);
    ~ZipRewrite();
    ZipRewrite(const ZipRewrite&) = delete;
    ZipRewrite& operator=(const ZipRewrite&) = delete;

    // Puts the new archive in place, with the entries at the given indexes replaced by the parts
    // of `replacements` named there. Returns false, putting nothing in place, when one of them is
    // outside `mayChange` (copied already) or the result does not `fit`.
    bool finish(const std::map<std::size_t, std::string>& replaced, Replacements& replacements);

private:
    void copyUnchangeable();
    // Copies the entries from `first` to `last` (directory indexes), which lie one after the
    // other in the file.
    void copyRun(std::size_t first, std::size_t last);

    const SourceFile& file_;
    const ZipLayout& layout_;
    std::set<std::size_t> mayChange_;
    AtomicWriter out_;
    std::vector<std::uint32_t> newOffsets_;  // by directory index
    BackgroundWork* work_;
    std::shared_ptr<BackgroundWork::Task> copying_;  // copyUnchangeable, where `work_` runs it
};

}  // namespace veltrano::engine
