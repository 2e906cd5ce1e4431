#pragma once
// A site's switches of GUI features: the customer settings file, numbered
// SETTING elements each with an enabled text and an id. Whether the file is
// used and where it lies are the values On_Off and Path of
// "<registryRoot>KT-4\GUISettings". A file that does not parse or holds a
// SETTING without an enabled text and a 16-bit id means that no customer
// settings apply (nothing is loaded, m_iNumSettings is 0).

#include "gui/runtime/xml/XmlDocument.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace gui
{

class CCustomerSettings
{
public:
    // Writes the registry defaults (file switched off) when On_Off is missing.
    CCustomerSettings();

    std::int16_t m_iOn_Off = 0;
    bool m_bWrongPath = false;
    std::int16_t m_iNumSettings = 0;

    // True when the file is in use and was loaded.
    bool MakeConnection();
    // Takes the texts of the settings of the last load.
    void GetSettings();
    // The enabled text of a setting; empty for an index outside the settings.
    QString Enabled(int index) const;
    // The id of a setting; 0 for an index outside the settings.
    std::int16_t ID(int index) const;

    static QString Key();

private:
    // False (and a trace line) for a document whose settings cannot apply.
    bool Usable(const std::vector<XmlNode>& settings) const;
    void Forget();

    std::unique_ptr<XmlDocument> settingsDocument;
    std::vector<XmlNode> settingsList;
    QStringList settingEnabled;
    QStringList settingId;
};

// The GUI's one instance, created by the start-up.
extern std::unique_ptr<CCustomerSettings> customerSettings;

} // namespace gui
