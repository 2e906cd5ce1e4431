/*
 * Keeps settings as text in one INI file per application, with a group for each section. Get and
 * Save open the file anew on every call and match section and key, without regard to case, against
 * the names already stored. GetSetting and SaveSetting work on the store that Settings picks: the
 * installed one, else a store in the user's configuration folder, created when first needed.
 */
#include "gui/runtime/settings/SettingsStore.h"

#include "gui/runtime/errors/RuntimeError.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace gui
{

namespace
{

// The stored spelling of name among names, compared without regard to case;
// name itself when none matches.
QString StoredSpelling(const QStringList& names, const QString& name)
{
    for (const QString& stored : names)
        if (stored.compare(name, Qt::CaseInsensitive) == 0)
            return stored;
    return name;
}

// Returns the pointer by reference, so that InstallSettingsStore can assign to the same variable
// that Settings reads.
SettingsStore*& Installed()
{
    static SettingsStore* installed = nullptr;
    return installed;
}

} // namespace

SettingsStore::SettingsStore(QString folder) : folder_(std::move(folder)) {}

QString SettingsStore::FileOf(const QString& application) const
{
    // Lower case gives "Zqx" and "ZQX" the same file; the encoding turns "My App" into "my%20app"
    // and a slash into "%2F", so the name stays a single file name.
    const QByteArray encoded = QUrl::toPercentEncoding(application.toLower(), "-_.");
    return folder_ + u'/' + QString::fromLatin1(encoded) + QStringLiteral(".ini");
}

QString SettingsStore::Get(const QString& application, const QString& section, const QString& key,
                           const QString& defaultValue) const
{
    if (application.isEmpty() || section.isEmpty() || key.isEmpty())
        return defaultValue;
    QSettings file(FileOf(application), QSettings::IniFormat);
    file.beginGroup(StoredSpelling(file.childGroups(), section));
    // childKeys() lists the group just entered, so the section must be opened before the key is
    // looked up.
    const QString stored = StoredSpelling(file.childKeys(), key);
    const QVariant value = file.value(stored);
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::Save(const QString& application, const QString& section, const QString& key,
                         const QString& value)
{
    // Unlike Get, which answers an empty name with the default, saving under one raises an error.
    if (application.isEmpty() || section.isEmpty() || key.isEmpty())
        Raise(kErrInvalidCall);
    if (!QDir().mkpath(folder_))
        Raise(kErrPathFileAccess);
    QSettings file(FileOf(application), QSettings::IniFormat);
    file.beginGroup(StoredSpelling(file.childGroups(), section));
    // With "Width" stored, saving "width" overwrites that value instead of adding a second key.
    file.setValue(StoredSpelling(file.childKeys(), key), value);
    file.endGroup();
    // Writes the file now, so that a failure shows in status() and can be raised here.
    file.sync();
    if (file.status() != QSettings::NoError)
        Raise(kErrPathFileAccess);
}

SettingsStore& Settings()
{
    if (SettingsStore* store = Installed())
        return *store;
    static SettingsStore user(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/kyvora/settings"));
    return user;
}

void InstallSettingsStore(SettingsStore* store)
{
    // Only the pointer is kept, so the store must outlive its use; null returns to the user's own
    // store.
    Installed() = store;
}

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    return Settings().Get(application, section, key, defaultValue);
}

void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value)
{
    Settings().Save(application, section, key, value);
}

} // namespace gui
