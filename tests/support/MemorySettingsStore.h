/*
 * Keeps settings in a QMap keyed by application, section and key joined with slashes. reads counts
 * each getSetting call, so tests can check how often settings were read.
 */
#pragma once

#include "platform/SettingsStore.h"

#include <QMap>

namespace veltrano::platform {

// Test double: settings kept in memory, so tests never touch the user's real settings.
class MemorySettingsStore : public SettingsStore {
public:
    QString getSetting(const QString& application, const QString& section, const QString& key,
                       const QString& defaultValue) override
    {
        // Counted even when the key is absent and the default is returned.
        ++reads;
        return values.value(address(application, section, key), defaultValue);
    }

    void saveSetting(const QString& application, const QString& section, const QString& key,
                     const QString& value) override
    {
        // Inserting again under the same key replaces the earlier value.
        values.insert(address(application, section, key), value);
    }

    static QString address(const QString& application, const QString& section, const QString& key)
    {
        // For example ("app", "sec", "key") gives "app/sec/key".
        return application + QLatin1Char('/') + section + QLatin1Char('/') + key;
    }

    QMap<QString, QString> values;
    int reads = 0;
};

}  // namespace veltrano::platform
