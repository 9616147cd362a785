#pragma once

#include <QString>

namespace veltrano::procedures {

// Every setting lives under this application and section name, then its key.
inline const QString SettingsApplication = QStringLiteral("Quillmere");
inline const QString SettingsSection = QStringLiteral("Veltrano");

}  // namespace veltrano::procedures
