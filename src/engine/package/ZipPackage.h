#pragma once

#include "engine/package/PackageLimits.h"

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
class SourceFile;

// A zip-based package (OOXML, ODF) read straight from its file. Parts are inflated only on
// request and within `PackageLimits`; `save` writes a new archive in which every entry that is
// not replaced keeps its compressed bytes and its place, and puts it over the original
// atomically (see AtomicWriter).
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

    // The inflated bytes of one entry; throws when it is missing, too large, out of
    // proportion to its stored size (a zip bomb), encrypted or damaged.
    std::string read(const std::string& name) const;

    // Replaces the named existing entries and writes the package in place. Nothing is
    // written when `replacements` is empty. After a successful save the package is closed.
    void save(const std::map<std::string, std::string>& replacements);

    struct SourceContext;

private:
    void openArchive();
    std::optional<std::uint64_t> find(const std::string& name) const;
    // Nothing when the part is not exactly what its record says.
    std::optional<std::string> readDeflated(std::uint64_t index, const struct zip_stat& stat) const;
    [[noreturn]] void damaged(const std::string& what) const;

    std::unique_ptr<SourceFile> file_;
    PackageLimits limits_;
    std::unique_ptr<SourceContext> context_;
    zip* archive_ = nullptr;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::uint64_t> indexByFoldedName_;
    mutable std::unique_ptr<PartInflater> inflater_;  // made on the first read
};

}  // namespace veltrano::engine
