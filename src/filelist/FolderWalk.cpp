#include "common/Failure.h"
#include "common/FailureNumbers.h"
#include "filelist/AddFolder.h"
#include "platform/FileSystem.h"
#include "procedures/NumberedProcedure.h"
#include "procedures/ProgramEnd.h"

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

// One level of the walk; the call for the next level down is made from inside it.
void walkLevel(FolderList& folders, bool recurse, platform::Prompts& prompts, const WalkFileSystem& fileSystem)
{
    FolderList collected;
    qsizetype f = -1;  // index of the folder being listed
    QString folder;
    std::optional<int> attributes;
    QStringList subfolders;
    int listingFailure = NoListingFailure;
    qsizetype s = -1;  // index of the subfolder being read
    QString name;
    QString subfolderPath;
    qsizetype failedPosition = -1;
    qsizetype c = -1;  // index of the collected folder being kept
    QString kept;
    std::optional<int> keptAttributes;

    const std::vector<Statement> statements{
        {106, [&] {
             if (++f >= folders.size())
                 return Flow::jumpTo(150);
             folder = folders.at(f);
             attributes.reset();
             return Flow::next();
         }},
        {108, [&] {
             attributes = fileSystem.attributes(folder);
             return isFolder(attributes) ? Flow::next() : Flow::jumpTo(106);
         }},
        {110, [&] { return folder.size() < LengthLimit ? Flow::next() : Flow::jumpTo(106); }},
        {114, [] { procedures::letPendingMessagesRun(); }},
        {116, [&] { return leftAlone(folder, attributes) ? Flow::jumpTo(106) : Flow::next(); }},
        {118, [&] {
             // Only this folder's listing ends; whether it stays depends on why (138).
             listingFailure = NoListingFailure;
             subfolders.clear();
             s = -1;
             try {
                 subfolders = fileSystem.subfolderNames(folder);
             } catch (const Failure& failure) {
                 listingFailure = failure.number();
             }
         }},
        {120, [&] {
             if (++s >= subfolders.size())
                 return Flow::jumpTo(138);
             procedures::letPendingMessagesRun();
             return Flow::next();
         }},
        {122, [&] { name = subfolders.at(s); }},
        {124, [&] { return name.size() >= LengthLimit ? Flow::jumpTo(120) : Flow::next(); }},
        {126, [&] { return HasBadCharacters(name) ? Flow::jumpTo(120) : Flow::next(); }},
        {128, [&] { return name.contains(QLatin1Char('?')) ? Flow::jumpTo(120) : Flow::next(); }},
        {130, [&] { return isDotOrDotDot(name) ? Flow::jumpTo(120) : Flow::next(); }},
        {132, [&] { subfolderPath = folder + name + QLatin1Char('/'); }},
        {134, [&] { collected.append(subfolderPath); }},
        {Unnumbered, [] { return Flow::jumpTo(120); }},
        {138, [&] {
             const bool gone = listingFailure == failure::PermissionDenied || listingFailure == failure::PathNotFound;
             return gone ? Flow::next() : Flow::jumpTo(106);
         }},
        {140, [&] { listingFailure = NoListingFailure; }},
        {142, [&] { failedPosition = folders.indexOf(folder); }},
        {148, [&] {
             if (failedPosition >= 0) {
                 folders.removeAt(failedPosition);
                 if (failedPosition <= f)
                     --f;  // the walk goes on with the entry that followed
             }
         }},
        {Unnumbered, [] { return Flow::jumpTo(106); }},
        {150, [&] {
             if (recurse && !collected.isEmpty())
                 walkLevel(collected, true, prompts, fileSystem);
         }},
        {152, [&] {
             if (++c >= collected.size())
                 return Flow::finish();
             kept = collected.at(c);
             keptAttributes.reset();
             return Flow::next();
         }},
        {154, [&] {
             keptAttributes = fileSystem.attributes(kept);
             return isFolder(keptAttributes) ? Flow::next() : Flow::jumpTo(152);
         }},
        {156, [] { procedures::letPendingMessagesRun(); }},
        {158, [&] { return leftAlone(kept, keptAttributes) ? Flow::jumpTo(152) : Flow::next(); }},
        {160, [&] { folders.append(kept); }},
        {Unnumbered, [] { return Flow::jumpTo(152); }},
    };
    procedures::runNumberedProcedure(statements, prompts, LocationFolderWalk);
}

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
    walkLevel(folders, recurse, prompts, readingAttributesOnce(fileSystem, read));
}

}  // namespace veltrano::filelist
