#pragma once

#include "platform/SettingsStore.h"

namespace veltrano::platform {

// Settings in INI files, one per application name: <folder>/<application>.ini, the section as
// the group, then the key. A store that cannot be read or written throws Failure 75.
class IniSettingsStore : public SettingsStore {
public:
    // The user's configuration folder (~/.config, or $XDG_CONFIG_HOME).
    IniSettingsStore();
    explicit IniSettingsStore(const QString& folder);

    QString getSetting(const QString& application, const QString& section, const QString& key,
                       const QString& defaultValue) override;
    void saveSetting(const QString& application, const QString& section, const QString& key,
                     const QString& value) override;

    QString fileName(const QString& application) const;

private:
    QString folder_;
};

}  // namespace veltrano::platform
