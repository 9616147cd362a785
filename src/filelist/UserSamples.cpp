#include "filelist/UserSamples.h"

#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace veltrano::filelist {

namespace {

bool userMayChange(const QString& folder)
{
    const std::optional<int> attributes = platform::fileAttributes(folder);
    return attributes && !(*attributes & platform::AttributeReadOnly);
}

// Copies the files of `from` into a new folder `to`, each writable by its owner. The copy is made
// under another name and renamed when complete, so a copy cut short is never taken for one.
bool copyFolder(const QString& from, const QString& to)
{
    const QString partial = to + QStringLiteral(".partial-%1").arg(QCoreApplication::applicationPid());
    QDir(partial).removeRecursively();
    bool copied = QDir().mkpath(partial);
    const QFileInfoList files = QDir(from).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (!copied)
            break;
        const QString copy = partial + QLatin1Char('/') + file.fileName();
        copied = QFile::copy(file.filePath(), copy)
                 && QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner | QFile::ReadOwner);
    }
    copied = copied && QDir().rename(partial, to);
    if (!copied)
        QDir(partial).removeRecursively();
    return copied;
}

}  // namespace

QString SamplesFolderForUser(const QString& shippedFolder, const QString& dataFolder)
{
    if (!QFileInfo(shippedFolder).isDir() || userMayChange(shippedFolder) || dataFolder.isEmpty())
        return shippedFolder;
    const QString userCopy = dataFolder + QStringLiteral("/veltrano/Samples");
    // Another start may have made the copy while this one was copying: that copy is as good.
    if (QFileInfo::exists(userCopy) || copyFolder(shippedFolder, userCopy) || QFileInfo::exists(userCopy))
        return userCopy;
    return shippedFolder;
}

}  // namespace veltrano::filelist
