#include "common/Failure.h"
#include "common/FailureNumbers.h"
#include "filelist/AddFolder.h"
#include "platform/FileSystem.h"
#include "platform/directories/WalkedFolders.h"
#include "procedures/NumberedProcedure.h"
#include "procedures/ProgramEnd.h"

#include <QFile>
#include <QHash>

namespace veltrano::filelist {

namespace {

using procedures::Flow;
using procedures::Statement;
using procedures::Unnumbered;

constexpr int NoListingFailure = 0;
constexpr qsizetype LengthLimit = 260;

// Hidden system folders (the last with a link on top) are left alone, as the system's own
// folders are; nothing on this platform carries the system bit, so only a stand-in sets them.
bool isLeftAlone(int attributes)
{
    return attributes == 22 || attributes == 1046;
}

bool isRootFolder(const QString& folder)
{
    return !folder.isEmpty() && folder.count(QLatin1Char('/')) == folder.size();
}

bool isFolder(const std::optional<int>& attributes)
{
    return attributes && (*attributes & platform::AttributeDirectory);
}

// A folder the folder test found is opened with the attributes that test read: on this platform
// opening a folder reads nothing more.
bool leftAlone(const QString& folder, const std::optional<int>& attributes)
{
    return attributes && !isRootFolder(folder) && isLeftAlone(*attributes);
}

bool isDotOrDotDot(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

// One level of the walk, in two halves under the same location and numbers: listing every folder
// of the level (collecting the subfolders, dropping a folder whose listing was refused or is
// gone), then walking the level below and keeping each collected subfolder that is still a
// folder and not left alone.
class WalkLevel {
public:
    WalkLevel(FolderList& folders, bool recurse, platform::Prompts& prompts, const WalkFileSystem& fileSystem,
              platform::WalkedFolders& walked)
        : folders_(folders), recurse_(recurse), prompts_(prompts), fileSystem_(fileSystem), walked_(walked)
    {
    }

    void run()
    {
        procedures::runNumberedProcedure(listing(), prompts_, LocationFolderWalk);
        procedures::runNumberedProcedure(keeping(), prompts_, LocationFolderWalk);
    }

private:
    std::vector<Statement> listing()
    {
        return {
            {106, [this] { return nextFolder() ? Flow::next() : Flow::finish(); }},
            {108, [this] {
                 attributes_ = fileSystem_.attributes(folder_);
                 return isFolder(attributes_) ? Flow::next() : Flow::jumpTo(106);
             }},
            {110, [this] { return folder_.size() < LengthLimit ? Flow::next() : Flow::jumpTo(106); }},
            {114, [] { procedures::letPendingMessagesRun(); }},
            {116, [this] { return leftAlone(folder_, attributes_) ? Flow::jumpTo(106) : Flow::next(); }},
            {118, [this] { listSubfolders(); }},
            {120, [this] {
                 if (++s_ >= subfolders_.size())
                     return Flow::jumpTo(138);
                 procedures::letPendingMessagesRun();
                 return Flow::next();
             }},
            {122, [this] { name_ = subfolders_.at(s_).name; }},
            {124, [this] { return name_.size() >= LengthLimit ? Flow::jumpTo(120) : Flow::next(); }},
            {126, [this] { return HasBadCharacters(name_) ? Flow::jumpTo(120) : Flow::next(); }},
            {128, [this] { return name_.contains(QLatin1Char('?')) ? Flow::jumpTo(120) : Flow::next(); }},
            {130, [this] { return isDotOrDotDot(name_) || leadsBack() ? Flow::jumpTo(120) : Flow::next(); }},
            {132, [this] { subfolderPath_ = folder_ + name_ + QLatin1Char('/'); }},
            {134, [this] { collected_.append(subfolderPath_); }},
            {Unnumbered, [] { return Flow::jumpTo(120); }},
            {138, [this] { return listingRefusedOrGone() ? Flow::next() : Flow::jumpTo(106); }},
            {140, [this] { listingFailure_ = NoListingFailure; }},
            {142, [this] { failedPosition_ = folders_.indexOf(folder_); }},
            {148, [this] { dropFailedFolder(); }},
            {Unnumbered, [] { return Flow::jumpTo(106); }},
        };
    }

    std::vector<Statement> keeping()
    {
        return {
            {150, [this] {
                 if (recurse_ && !collected_.isEmpty())
                     WalkLevel(collected_, true, prompts_, fileSystem_, walked_).run();
             }},
            {152, [this] { return nextCollected() ? Flow::next() : Flow::finish(); }},
            {154, [this] {
                 keptAttributes_ = fileSystem_.attributes(kept_);
                 return isFolder(keptAttributes_) ? Flow::next() : Flow::jumpTo(152);
             }},
            {156, [] { procedures::letPendingMessagesRun(); }},
            {158, [this] { return leftAlone(kept_, keptAttributes_) ? Flow::jumpTo(152) : Flow::next(); }},
            {160, [this] { folders_.append(kept_); }},
            {Unnumbered, [] { return Flow::jumpTo(152); }},
        };
    }

    bool nextFolder()
    {
        if (++f_ >= folders_.size())
            return false;
        folder_ = folders_.at(f_);
        attributes_.reset();
        return true;
    }

    // Only this folder's listing ends; whether the folder stays depends on why (138).
    void listSubfolders()
    {
        listingFailure_ = NoListingFailure;
        subfolders_.clear();
        s_ = -1;
        try {
            subfolders_ = fileSystem_.subfolders(folder_);
        } catch (const Failure& failure) {
            listingFailure_ = failure.number();
        }
    }

    // Like "." and "..", a link back to an entry or above it, or a second name of a folder walked
    // already, leads nowhere new.
    bool leadsBack()
    {
        const std::optional<platform::FolderIdentity>& identity = subfolders_.at(s_).identity;
        return identity && !walked_.enter(*identity);
    }

    bool listingRefusedOrGone() const
    {
        return listingFailure_ == failure::PermissionDenied || listingFailure_ == failure::PathNotFound;
    }

    void dropFailedFolder()
    {
        if (failedPosition_ < 0)
            return;
        folders_.removeAt(failedPosition_);
        if (failedPosition_ <= f_)
            --f_;  // the walk goes on with the entry that followed
    }

    bool nextCollected()
    {
        if (++c_ >= collected_.size())
            return false;
        kept_ = collected_.at(c_);
        keptAttributes_.reset();
        return true;
    }

    FolderList& folders_;
    const bool recurse_;
    platform::Prompts& prompts_;
    const WalkFileSystem& fileSystem_;
    platform::WalkedFolders& walked_;
    FolderList collected_;

    qsizetype f_ = -1;  // index of the folder being listed
    QString folder_;
    std::optional<int> attributes_;
    QList<platform::Subfolder> subfolders_;
    int listingFailure_ = NoListingFailure;
    qsizetype s_ = -1;  // index of the subfolder being read
    QString name_;
    QString subfolderPath_;
    qsizetype failedPosition_ = -1;

    qsizetype c_ = -1;  // index of the collected folder being kept
    QString kept_;
    std::optional<int> keptAttributes_;
};

// Every level above a folder tests it again, and would read what was read a moment before: each
// folder's attributes are read once per walk.
WalkFileSystem readingAttributesOnce(const WalkFileSystem& fileSystem, QHash<QString, std::optional<int>>& read)
{
    WalkFileSystem once = fileSystem;
    once.attributes = [&fileSystem, &read](const QString& path) {
        const auto found = read.constFind(path);
        if (found != read.constEnd())
            return *found;
        const std::optional<int> attributes = fileSystem.attributes(path);
        read.insert(path, attributes);
        return attributes;
    };
    return once;
}

}  // namespace

void GetSubDirectories2016(FolderList& folders, bool recurse, platform::Prompts& prompts,
                           const WalkFileSystem& fileSystem)
{
    QHash<QString, std::optional<int>> read;
    const WalkFileSystem once = readingAttributesOnce(fileSystem, read);
    platform::WalkedFolders walked;
    for (const QString& folder : folders)
        walked.enterStart(QFile::encodeName(folder).toStdString());
    WalkLevel(folders, recurse, prompts, once, walked).run();
}

}  // namespace veltrano::filelist
