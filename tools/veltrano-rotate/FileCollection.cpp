#include "FileCollection.h"

#include "engine/EngineFailure.h"
#include "engine/FormatDetection.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace veltrano::rotate {

namespace {

using FileIdentity = std::pair<dev_t, ino_t>;

FileIdentity identityOf(const struct stat& status)
{
    return {status.st_dev, status.st_ino};
}

std::string joined(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

Failure unreadableFolder(int err, const std::string& folder)
{
    std::string reason = std::strerror(err);
    if (!reason.empty())
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    // One of three errno mappings: a folder named by the user was there a moment ago, so only a
    // refusal (70) is told apart; the reason itself is in the text.
    const int number = err == EACCES || err == EPERM ? failure::PermissionDenied : failure::PathFileAccessError;
    return Failure(number, "The folder " + engine::quoted(folder) + " cannot be read (" + reason
                               + "); the files in it were not worked on.");
}

class Collector {
public:
    explicit Collector(const CollectionRules& rules) : rules_(rules) {}

    void addPath(const std::string& path)
    {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) {
            entries_.push_back({path, std::nullopt});  // the engine says why it cannot be opened
            return;
        }
        if (!S_ISDIR(status.st_mode)) {
            addFile(path, status);
        } else if (rules_.recursive) {
            walk(path, status);
        } else {
            entries_.push_back({path, Failure(failure::PathFileAccessError,
                                              engine::quoted(path) + " is a folder; add -r (--recursive) to work on "
                                                                     "the presentations in it.")});
        }
    }

    std::vector<Entry> take() { return std::move(entries_); }

private:
    void addFile(const std::string& path, const struct stat& status)
    {
        if (seenFiles_.insert(identityOf(status)).second)
            entries_.push_back({path, std::nullopt});
    }

    void walk(const std::string& folder, const struct stat& status)
    {
        if (!seenFolders_.insert(identityOf(status)).second)
            return;
        std::vector<std::string> names;
        if (const int err = listFolder(folder, names)) {
            entries_.push_back({folder, unreadableFolder(err, folder)});
            return;
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string path = joined(folder, name);
            struct stat own {};
            if (::lstat(path.c_str(), &own) != 0)
                continue;  // gone since the listing
            struct stat target = own;
            if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &target) != 0) {
                // A broken link named like a presentation is reported; the engine says why.
                if (engine::hasPresentationExtension(name))
                    entries_.push_back({path, std::nullopt});
                continue;
            }
            if (S_ISDIR(target.st_mode)) {
                if (!S_ISLNK(own.st_mode) || rules_.followLinks)
                    walk(path, target);
            } else if (S_ISREG(target.st_mode) && engine::hasPresentationExtension(name)) {
                addFile(path, target);
            }
        }
    }

    // The names in `folder`; 0, or the errno of the failure.
    static int listFolder(const std::string& folder, std::vector<std::string>& names)
    {
        const auto close = [](DIR* open) { ::closedir(open); };
        const std::unique_ptr<DIR, decltype(close)> directory(::opendir(folder.c_str()), close);
        if (!directory)
            return errno;
        errno = 0;
        while (const dirent* item = ::readdir(directory.get())) {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
            errno = 0;
        }
        return errno;
    }

    CollectionRules rules_;
    std::vector<Entry> entries_;
    std::set<FileIdentity> seenFiles_;
    std::set<FileIdentity> seenFolders_;
};

}  // namespace

std::vector<Entry> collectEntries(const std::vector<std::string>& paths, const CollectionRules& rules)
{
    Collector collector(rules);
    for (const std::string& path : paths)
        collector.addPath(path);
    return collector.take();
}

}  // namespace veltrano::rotate
