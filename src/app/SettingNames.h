#pragma once

#include <QString>

namespace veltrano::app {

// Every setting lives under this application and section name, then its key.
inline const QString SettingsApplication = QStringLiteral("Quillmere");
inline const QString SettingsSection = QStringLiteral("Veltrano");

inline const QString SnapshotKey = QStringLiteral("Snapshot");
inline const QString ExtensionKey = QStringLiteral("Extension");
inline const QString LastFolderKey = QStringLiteral("LastFolder");

}  // namespace veltrano::app
