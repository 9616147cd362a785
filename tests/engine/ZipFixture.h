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

// An archive written byte by byte, for layouts libzip does not write: data descriptors, extra
// fields, comments, entries lying in another order than the directory lists them, bytes before
// the first entry. Entries are stored.
struct HandEntry {
    std::string name;
    std::string bytes;
    enum class Descriptor { None, WithSignature, WithoutSignature } descriptor = Descriptor::None;
    std::string localExtra;
    std::string centralExtra;
    std::string comment;
};
struct HandZip {
    std::vector<HandEntry> entries;      // in directory order
    std::vector<std::size_t> fileOrder;  // where each lies in the file; empty: directory order
    std::string prefix;
    std::string comment;
};
// Writes the archive and returns the bytes of each entry as they lie in the file: local header,
// data and descriptor, in directory order.
std::vector<std::string> writeHandZip(const std::string& path, const HandZip& zip);

// The archive comment and each entry's comment, as libzip reads them.
std::string archiveComment(const std::string& path);
std::string entryComment(const std::string& path, const std::string& name);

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

// The names of the entries as they lie in the file, local header after local header from its
// start, up to the first bytes that are not one (the directory). For archives whose local headers
// give their sizes (no data descriptors), as libzip and the engine write them.
std::vector<std::string> entriesAsTheyLie(const std::string& path);

// The inflated bytes of one entry; throws when it is missing.
std::string entryBytes(const std::string& path, const std::string& name);

}  // namespace veltrano::engine::testing
