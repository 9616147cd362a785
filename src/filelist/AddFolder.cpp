/*
 * Supplies the pieces the folder walk and the file searches use. The real file-system access is
 * given as two functions, so a walk can keep what it reads. The found names are held in a 1-based
 * array. Folder searching goes through the platform, and a name check spots characters the walk
 * does not follow.
 */
#include "filelist/AddFolder.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"
#include "platform/FileSystem.h"

namespace veltrano::filelist {

WalkFileSystem WalkFileSystem::real(platform::KeptReadings* keep)
{
    // With a non-null keep, each folder's listing is stored so that GetFiles can reuse it without
    // reading the folder again.
    return {platform::fileAttributes, [keep](const QString& folder) { return platform::subfolders(folder, keep); }};
}

QString FileNameArray::at(int position) const
{
    // An empty array still answers position 0 with empty text; every other position on an empty
    // array fails.
    if (position == 0 && names_.isEmpty())
        return QString();
    // Positions run from 1, so position 1 is stored index 0; anything outside 1..upperBound()
    // raises SubscriptOutOfRange.
    if (position < 1 || position > upperBound())
        throw Failure(failure::SubscriptOutOfRange, "");
    return names_.at(position - 1);
}

FileNameArray GetFiles(QString folder, const QString& pattern, platform::KeptReadings* kept)
{
    // The separator is added so that the folder and the pattern combine into a search path.
    if (!folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    // The search keeps only the matches that pass IsExistingFile.
    return FileNameArray(platform::findFiles(folder, pattern, kept));
}

bool IsExistingFile(const QString& path)
{
    return platform::canOpenFile(path);
}

bool HasBadCharacters(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A valid high-low surrogate pair is one character and is stepped over together.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;  // a character outside the basic plane is an ordinary one
            continue;
        }
        if (c.isSurrogate())
            return true;
        const char16_t code = c.unicode();
        // Control characters below 32, the range 127 to 159, and "?" mark a name the walk does not
        // follow.
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?')
            return true;
    }
    return false;
}

}  // namespace veltrano::filelist
