#include "filelist/UserSamples.h"

#include "platform/FileOperations.h"
#include "platform/FileSystem.h"

namespace veltrano::filelist {

namespace {

bool userMayChange(const QString& folder)
{
    const std::optional<int> attributes = platform::fileAttributes(folder);
    return attributes && !(*attributes & platform::AttributeReadOnly);
}

}  // namespace

QString SamplesFolderForUser(const QString& shippedFolder, const QString& dataFolder)
{
    if (platform::IsFolder(shippedFolder) != true || userMayChange(shippedFolder) || dataFolder.isEmpty())
        return shippedFolder;
    const QString userCopy = dataFolder + QStringLiteral("/veltrano/Samples");
    // Another start may have made the copy while this one was copying: that copy is as good.
    if (platform::FileExists(userCopy) || platform::copyFolderFiles(shippedFolder, userCopy)
        || platform::FileExists(userCopy))
        return userCopy;
    return shippedFolder;
}

}  // namespace veltrano::filelist
