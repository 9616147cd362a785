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
    // One look answers both questions: the archive bit is set exactly for an entry that opens as a
    // regular file (IsExistingFile), and a file gone since the search has no attributes.
    const std::optional<int> attributes = platform::fileAttributes(path);
    return attributes && (*attributes & platform::AttributeArchive) && *attributes != ArchiveAndHidden;
}

}  // namespace veltrano::filelist
