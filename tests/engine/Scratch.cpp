/*
 * ScratchFolder makes a uniquely named folder under the system's temporary folder when constructed
 * and deletes it with everything in it when destroyed, so each test's files live only as long as
 * its ScratchFolder. Tests address files inside by name through file(), check what was left there
 * with names(), and move whole files as raw bytes with readFile and writeFile.
 */
#include "Scratch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace veltrano::engine::testing {

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrano-engine-XXXXXX").string();
    // mkdtemp creates the folder and replaces the XXXXXX in the string's own buffer with its
    // unique suffix, which is why the pattern is copied into a writable string first.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // Every filesystem error goes into this code instead of throwing, so the destructor never
    // throws; whatever cannot be removed stays behind.
    std::error_code ignored;
    // Tests make files and folders read-only; give the owner write access back first. Never
    // through a link: chmod follows it, and tests link to "/" and to folders outside.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_symlink(ignored))
            ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so both a file that could not be opened and a write that failed
    // throw.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace veltrano::engine::testing
