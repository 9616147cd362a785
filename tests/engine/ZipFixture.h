#pragma once

#include <string>
#include <vector>

namespace veltrano::engine::testing {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool stored = false;  // written without compression
};

// Writes a zip archive with the entries in the given order.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

// One entry of an archive as it lies in the file: its name, method and compressed bytes.
struct RawEntry {
    std::string name;
    int method = 0;
    std::string compressed;
    bool operator==(const RawEntry&) const = default;
};
std::vector<RawEntry> rawEntries(const std::string& path);

// Whether every local header agrees with the central directory.
bool isConsistentZip(const std::string& path);

// The inflated bytes of one entry; throws when it is missing.
std::string entryBytes(const std::string& path, const std::string& name);

}  // namespace veltrano::engine::testing
