#pragma once
// The per-user settings store of the window runtime: text values under an
// application, a section and a key, kept in one INI file per application in
// the user's configuration folder. Application, section and key names are
// compared without regard to letter case ("Kyvora\RW-38" and "Kyvora\Rw-38"
// are one application), as the registry that held them did; a name keeps
// the spelling it was first written with.

#include <QString>

namespace gui
{

class SettingsStore
{
public:
    // Files go under folder (created when the first value is saved).
    explicit SettingsStore(QString folder);

    // The stored text, or defaultValue when nothing is stored.
    QString Get(const QString& application, const QString& section, const QString& key,
                const QString& defaultValue = {}) const;
    // Stores the text; raises error 5 for an empty application, section or
    // key and error 75 when the file cannot be written.
    void Save(const QString& application, const QString& section, const QString& key,
              const QString& value);

    const QString& Folder() const { return folder_; }
    // The INI file of an application (its name lower-cased, every character
    // but letters, digits, "-", "_" and "." percent-encoded).
    QString FileOf(const QString& application) const;

private:
    QString folder_;
};

// The store in use: the user's ("$XDG_CONFIG_HOME/kyvora/settings") unless a
// test installed another. The caller keeps an installed store alive; null
// returns to the user's store.
SettingsStore& Settings();
void InstallSettingsStore(SettingsStore* store);

// The window code's GetSetting and SaveSetting on the store in use.
QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);

} // namespace gui
