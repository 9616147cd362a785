#pragma once

#include "engine/package/PackageLimits.h"
#include "engine/package/ZipLayout.h"
#include "engine/package/ZipRewrite.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;
struct zip_stat;

namespace veltrano::engine {

class PartInflater;
class Replacements;
class SourceFile;

// A zip-based package (OOXML, ODF) read straight from its file. Parts are inflated only on
// request and within `PackageLimits`; `save` writes a new archive in which every entry that is
// not replaced keeps its compressed bytes and its place in the directory, and puts it over the
// original atomically (see AtomicWriter).
class ZipPackage {
public:
    explicit ZipPackage(std::unique_ptr<SourceFile> file, PackageLimits limits = {});
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    const SourceFile& file() const { return *file_; }

    // Entry names in archive order.
    const std::vector<std::string>& entryNames() const { return names_; }
    // Zip names are matched without regard to case, as package part names are.
    bool contains(const std::string& name) const { return find(name).has_value(); }
    std::optional<std::string> exactName(const std::string& name) const;
    // Whether the entry is stored uncompressed, as a save then writes it again.
    bool isStored(const std::string& name) const;

    // The inflated bytes of one entry; throws when it is missing, too large, out of
    // proportion to its stored size (a zip bomb), encrypted or damaged.
    std::string read(const std::string& name) const;
    // The same from another thread, with that thread's own inflater, while the owner goes on
    // using the package (but does not save it). Nothing where only `read` can tell, which the
    // caller then asks.
    std::optional<std::string> readConcurrently(const std::string& name, PartInflater& inflater) const;

    // Replaces the named existing entries and writes the package in place. Nothing is
    // written when `replacements` is empty. After a successful save the package is closed.
    void save(const std::map<std::string, std::string>& replacements);
    // `begun`, where given, is the new file as `beginRewrite` started it.
    void save(Replacements& replacements, std::unique_ptr<ZipRewrite> begun = nullptr);

    // Starts the new file of a save whose parts are still to be made: every entry but those
    // named in `mayChange` is copied into it now, on `work`'s second thread where it has one
    // (`work` must outlive what is returned), so that the disk writes it meanwhile. Nothing
    // where the archive is not plain or the new file cannot be started; `save` then writes the
    // file whole, and reports what stood in the way.
    std::unique_ptr<ZipRewrite> beginRewrite(const std::vector<std::string>& mayChange,
                                             BackgroundWork* work = nullptr) const;

    struct SourceContext;

private:
    void openArchive();
    std::optional<std::uint64_t> find(const std::string& name) const;
    // Nothing when the part is not exactly what its record says.
    std::optional<std::string> readDeflated(std::uint64_t index, const struct zip_stat& stat) const;
    // Straight from the file, through the layout of a plain archive; thread-safe. Nothing when
    // the entry is not exactly what its record says, or is neither stored nor deflated.
    std::optional<std::string> readByLayout(std::size_t index, const std::string& name, PartInflater& inflater) const;
    PartInflater& inflater() const;  // the owner's, made on the first read
    void requireWithinLimits(const std::string& name, std::uint64_t size, std::uint64_t compressedSize) const;
    [[noreturn]] void damaged(const std::string& what) const;

    std::unique_ptr<SourceFile> file_;
    PackageLimits limits_;
    std::unique_ptr<SourceContext> context_;
    std::optional<ZipLayout> layout_;  // where the archive is plain
    zip* archive_ = nullptr;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::uint64_t> indexByFoldedName_;
    mutable std::unique_ptr<PartInflater> inflater_;  // made on the first read
};

}  // namespace veltrano::engine
