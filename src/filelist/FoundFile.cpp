#include "filelist/FoundFile.h"

#include "common/Failure.h"
#include "filelist/AddFolder.h"
#include "platform/FileSystem.h"

namespace veltrano::filelist {

namespace {
constexpr int FileNotFound = 53;
constexpr int ArchiveAndHidden = platform::AttributeArchive | platform::AttributeHidden;
}

bool isPassedOver(const QString& name)
{
    return name.startsWith(QLatin1Char('~'));
}

bool isListedWhenFound(const QString& path)
{
    if (!IsExistingFile(path))
        return false;
    const std::optional<int> attributes = platform::fileAttributes(path);
    if (!attributes)
        throw Failure(FileNotFound, "");
    return *attributes != ArchiveAndHidden;
}

}  // namespace veltrano::filelist
