/*
 * Reads whole files, resolves paths against the process's current folder, and copies a folder's
 * plain files through a temporary sibling folder that is renamed into place only when every file
 * was copied.
 */
#include "platform/FileOperations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace veltrano::platform {

std::optional<QByteArray> readFileContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    // A read cut short is reported by the device, not by readAll's result, so checking here gives
    // no value instead of partial content.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

QString absolutePath(const QString& path)
{
    return QDir::current().absoluteFilePath(path);
}

bool copyFolderFiles(const QString& from, const QString& to)
{
    // The process id keeps two runs copying to one target apart; a leftover from an earlier run
    // with the same id is removed first.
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

}  // namespace veltrano::platform
