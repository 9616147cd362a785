#include "filelist/FoundFile.h"

#include "platform/FileSystem.h"

namespace veltrano::filelist {

namespace {
constexpr int ArchiveAndHidden = platform::AttributeArchive | platform::AttributeHidden;
}

bool isPassedOver(const QString& name)
{
    return name.startsWith(QLatin1Char('~'));
}

bool isListedWhenFound(const QString& path)
{
    // The search that found the file has just seen it open (IsExistingFile), and only a dot-name
    // carries the hidden bit that makes 34, so only a dot-file is looked at again: one look at its
    // attributes answers both (archive is set exactly for what opens as a regular file).
    if (!path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).startsWith(QLatin1Char('.')))
        return true;
    const std::optional<int> attributes = platform::fileAttributes(path);
    return attributes && (*attributes & platform::AttributeArchive) && *attributes != ArchiveAndHidden;
}

}  // namespace veltrano::filelist
