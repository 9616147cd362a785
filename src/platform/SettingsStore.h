#pragma once

#include <QString>

namespace veltrano::platform {

// The per-user settings store: string values under application, section and key, kept exactly
// as written.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString getSetting(const QString& application, const QString& section, const QString& key,
                               const QString& defaultValue) = 0;
    virtual void saveSetting(const QString& application, const QString& section, const QString& key,
                             const QString& value) = 0;
};

}  // namespace veltrano::platform
