/*
 * Turns the command-line paths into the ordered list of entries a run reports on. Each path is
 * examined with stat: a file is added once per device and inode, a folder is walked when recursion
 * is on, and otherwise it becomes an entry that carries a failure. The walk reads a folder, sorts
 * it by name and goes down into subfolders (into links only when following links is asked for, and
 * each folder only as far as WalkedFolders lets it). In a walk, a file or dangling link is taken
 * only when its name has a presentation extension. One Collector serves a whole call, so the seen
 * identities and the walked folders span all the paths given.
 */
#include "FileCollection.h"

#include "engine/EngineFailure.h"
#include "engine/FormatDetection.h"
#include "platform/directories/DirectoryReader.h"
#include "platform/directories/WalkedFolders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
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
    // Avoids a doubled slash: "decks/" with "a.pptx" gives "decks/a.pptx", and "/" with "a.pptx"
    // gives "/a.pptx".
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

Failure unreadableFolder(int err, const std::string& folder)
{
    // The first letter is lower-cased so the reason reads mid-sentence, for example "Permission
    // denied" becomes "permission denied".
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
        // stat follows links, so a missing path or a dangling link lands here as an entry with no
        // problem.
        if (::stat(path.c_str(), &status) != 0) {
            entries_.push_back({path, std::nullopt});  // the engine says why it cannot be opened
            return;
        }
        // Anything that is not a directory is added as a file, whatever its name.
        if (!S_ISDIR(status.st_mode)) {
            addFile(path, status);
        } else if (rules_.recursive) {
            walk(path);
        } else {
            // The folder becomes a reported entry and collection goes on with the next path.
            entries_.push_back({path, Failure(failure::PathFileAccessError,
                                              engine::quoted(path) + " is a folder; add -r (--recursive) to work on "
                                                                     "the presentations in it.")});
        }
    }

    // Moves the entries out, leaving the collector with none.
    std::vector<Entry> take() { return std::move(entries_); }

private:
    void addFile(const std::string& path, const struct stat& status)
    {
        // `.second` is false when this device and inode was already taken, for example through a
        // hard link, a symbolic link or the same path named twice; only the first name is kept.
        if (seenFiles_.insert(identityOf(status)).second)
            entries_.push_back({path, std::nullopt});
    }

    // Looked at for its identity, so a file reached by a second name is taken once.
    void addFile(const std::string& path)
    {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0)
            addFile(path, status);
    }

    void walk(const std::string& folder)
    {
        // When WalkedFolders declines this starting folder, nothing below it is collected again.
        if (!walked_.enterStart(folder))
            return;
        walkBelow(folder);
    }

    void walkBelow(const std::string& folder)
    {
        // A folder that cannot be read gives one entry with a failure, and its siblings and the
        // rest of the walk go on.
        platform::FolderReading reading = platform::readFolder(folder);
        if (reading.error) {
            entries_.push_back({folder, unreadableFolder(reading.error, folder)});
            return;
        }
        // Sorting compares names byte by byte, so "B.pptx" comes before "a.pptx"; the order does
        // not depend on how the directory lists its entries.
        std::sort(reading.entries.begin(), reading.entries.end(),
                  [](const platform::FolderEntry& a, const platform::FolderEntry& b) { return a.name < b.name; });
        for (const platform::FolderEntry& entry : reading.entries) {
            const std::string path = joined(folder, entry.name);
            switch (entry.kind) {
            case platform::EntryKind::Folder:
                // A link to a folder is followed only with followLinks, and enter() refuses a
                // folder already walked, so loops end and a folder reached twice is walked once.
                if ((!entry.isLink || rules_.followLinks) && walked_.enter(entry.identity))
                    walkBelow(path);
                break;
            case platform::EntryKind::File:
                // Only files found in a walk are filtered by extension; a file named directly is
                // taken whatever its name.
                if (engine::hasPresentationExtension(entry.name))
                    addFile(path);
                break;
            case platform::EntryKind::DanglingLink:
                // Reported when named like a presentation; the engine says why it cannot be opened.
                if (engine::hasPresentationExtension(entry.name))
                    entries_.push_back({path, std::nullopt});
                break;
            // Entries of any other kind are passed over and never reported.
            case platform::EntryKind::Other:
                break;
            }
        }
    }

    CollectionRules rules_;
    std::vector<Entry> entries_;
    std::set<FileIdentity> seenFiles_;
    // Kept for the whole call, across every path given.
    platform::WalkedFolders walked_;
};

}  // namespace

// Entries come out in the order of `paths`, with each walked folder's results in place of that
// folder.
std::vector<Entry> collectEntries(const std::vector<std::string>& paths, const CollectionRules& rules)
{
    Collector collector(rules);
    for (const std::string& path : paths)
        collector.addPath(path);
    return collector.take();
}

}  // namespace veltrano::rotate
