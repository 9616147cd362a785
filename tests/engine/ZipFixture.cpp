#include "ZipFixture.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace veltrano::engine::testing {

namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

Archive openForReading(const std::string& path)
{
    int error = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &error), &zip_discard);
    if (!archive)
        throw std::runtime_error("cannot open zip " + path);
    return archive;
}

std::string readEntry(zip_t* archive, zip_uint64_t index, zip_flags_t flags)
{
    zip_file_t* file = zip_fopen_index(archive, index, flags);
    if (file == nullptr)
        throw std::runtime_error("cannot read zip entry");
    std::string bytes;
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    zip_fclose(file);
    if (n < 0)
        throw std::runtime_error("cannot read zip entry");
    return bytes;
}

}  // namespace

void writeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        throw std::runtime_error("cannot create zip " + path);
    for (const ZipEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("cannot add " + entry.name);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write zip " + path);
}

std::vector<RawEntry> rawEntries(const std::string& path)
{
    Archive archive = openForReading(path);
    std::vector<RawEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_index(archive.get(), index, 0, &stat);
        entries.push_back({stat.name, stat.comp_method, readEntry(archive.get(), index, ZIP_FL_COMPRESSED)});
    }
    return entries;
}

bool isConsistentZip(const std::string& path)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr)
        return false;
    zip_discard(archive);
    return true;
}

std::string entryBytes(const std::string& path, const std::string& name)
{
    Archive archive = openForReading(path);
    const zip_int64_t index = zip_name_locate(archive.get(), name.c_str(), 0);
    if (index < 0)
        throw std::runtime_error("no entry " + name + " in " + path);
    return readEntry(archive.get(), static_cast<zip_uint64_t>(index), 0);
}

}  // namespace veltrano::engine::testing
