#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace veltrano::platform {

// The whole content of a file; no value when it cannot be opened or read.
std::optional<QByteArray> readFileContent(const QString& path);

// The path made absolute against the current folder; an absolute path as it is.
QString absolutePath(const QString& path);

// Copies the files of folder `from` (hidden ones included, not its subfolders) into a new folder
// `to`, each readable and writable by its owner. The copy is made under another name and renamed
// when complete, so a copy cut short is never found at `to`. False when it could not be made.
bool copyFolderFiles(const QString& from, const QString& to);

}  // namespace veltrano::platform
