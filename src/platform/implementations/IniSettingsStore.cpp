/*
 * Reads and writes single string settings in one INI file per application name. Every call opens a
 * fresh QSettings on that file, so nothing is cached between calls. fileName builds the path from
 * the folder chosen at construction. Both accessors turn any QSettings status other than NoError
 * into a Failure that names the file.
 */
#include "platform/implementations/IniSettingsStore.h"

#include "common/Failure.h"
#include "common/FailureNumbers.h"

#include <QSettings>
#include <QStandardPaths>

namespace veltrano::platform {

namespace {

// doing completes the sentence "cannot be ...", so callers pass a past participle such as "read"
// or "written".
void throwUnless(const QSettings& settings, const char* doing)
{
    if (settings.status() != QSettings::NoError)
        throw Failure(failure::PathFileAccessError,
                      "The settings file " + settings.fileName().toStdString() + " cannot be " + doing + ".");
}

}  // namespace

IniSettingsStore::IniSettingsStore()
    : IniSettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{
}

IniSettingsStore::IniSettingsStore(const QString& folder) : folder_(folder) {}

QString IniSettingsStore::fileName(const QString& application) const
{
    return folder_ + QLatin1Char('/') + application + QLatin1String(".ini");
}

QString IniSettingsStore::getSetting(const QString& application, const QString& section, const QString& key,
                                     const QString& defaultValue)
{
    QSettings settings(fileName(application), QSettings::IniFormat);
    // The status is checked before the lookup, so a bad file becomes a failure rather than a
    // silent default.
    throwUnless(settings, "read");
    settings.beginGroup(section);
    const QVariant value = settings.value(key);
    // An absent key gives an invalid QVariant and so the default. A key that is present with an
    // empty value returns the empty string, not the default.
    return value.isValid() ? value.toString() : defaultValue;
}

void IniSettingsStore::saveSetting(const QString& application, const QString& section, const QString& key,
                                   const QString& value)
{
    QSettings settings(fileName(application), QSettings::IniFormat);
    settings.beginGroup(section);
    settings.setValue(key, value);
    // sync writes the file now, so the status checked next reflects the write itself.
    settings.sync();
    throwUnless(settings, "written");
}

}  // namespace veltrano::platform
