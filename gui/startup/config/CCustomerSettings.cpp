/*
 * Loads the customer settings file named in the registry and serves the enabled text and id of
 * each setting by index. The constructor supplies the registry defaults, MakeConnection loads and
 * checks the nodes, and GetSettings copies their texts into the two lists that Enabled and ID
 * read. The calls must come in that order: after a load the lists hold only blank texts until
 * GetSettings runs. A document is accepted as a whole or refused as a whole.
 */
#include "gui/startup/config/CCustomerSettings.h"

#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/CRegistry.h"

#include <limits>
#include <optional>

namespace gui
{

std::unique_ptr<CCustomerSettings> customerSettings;

namespace
{

const QString kOnOffValue = QStringLiteral("On_Off");
const QString kPathValue = QStringLiteral("Path");

// Gives nothing for text that is not a number or doesn't fit 16 bits: " 12 " gives 12, while
// "abc", "" and "40000" give nothing. The range must be tested before the cast, which would turn
// 40000 into -25536.
std::optional<std::int16_t> SettingInt16(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

} // namespace

QString CCustomerSettings::Key()
{
    return registryRoot + QStringLiteral("KT-4\\GUISettings");
}

CCustomerSettings::CCustomerSettings()
{
    TraceScope trace("CCustomerSettings::Class_Initialize", Procedure::Sub);
    m_iOn_Off = 0;
    // The marker is the default handed to QueryValue, so getting it back means that On_Off is
    // missing. An On_Off that exists, whatever its text, keeps both registry values as they are.
    const QString marker = QStringLiteral("NotThere");
    if (sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, Key(), kOnOffValue, marker) != marker)
        return;
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, Key());
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, Key(), kOnOffValue, QString::number(m_iOn_Off),
                                 REG_SZ);
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, Key(), kPathValue,
                                 installRoot + QStringLiteral("data\\CustomerSettings.xml"),
                                 REG_SZ);
}

bool CCustomerSettings::MakeConnection()
{
    TraceScope trace("CCustomerSettings::MakeConnection", Procedure::Function);
    if (!settingsDocument)
        settingsDocument = std::make_unique<XmlDocument>();
    const QString onOff = sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, Key(), kOnOffValue, {});
    const auto number = SettingInt16(onOff);
    if (!number)
        trace.Step(0, "On_Off is not a number: the customer settings are off");
    // Missing, non-numeric and out-of-range texts all become 0, the same as switched off. Any
    // other number, even a negative one, switches the file on.
    m_iOn_Off = number.value_or(0);
    if (m_iOn_Off == 0)
        return trace.Exit(false);
    const QString path = sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, Key(), kPathValue, {});
    if (!FileExists(path))
    {
        // Lets a caller tell a missing file from one that does not parse, as both make the method
        // return false.
        m_bWrongPath = true;
        return trace.Exit(false);
    }
    m_bWrongPath = false;
    if (!settingsDocument->Load(path))
    {
        trace.Step(0, "The customer settings file does not parse: no settings apply");
        Forget();
        return trace.Exit(false);
    }
    std::vector<XmlNode> settings = settingsDocument->ElementsByTagName(QStringLiteral("SETTING"));
    // The nodes are checked while still in a local vector, so settingsList never holds a refused
    // document.
    if (!Usable(settings))
    {
        Forget();
        return trace.Exit(false);
    }
    settingsList = std::move(settings);
    // Gives both lists one blank entry per setting, so an index such as 2 of 3 settings is already
    // within range before GetSettings has run.
    settingEnabled = QStringList(static_cast<qsizetype>(settingsList.size()));
    settingId = QStringList(static_cast<qsizetype>(settingsList.size()));
    // The cast can't lose anything, because Usable has refused more than 32767 settings.
    m_iNumSettings = static_cast<std::int16_t>(settingsList.size());
    return true;
}

bool CCustomerSettings::Usable(const std::vector<XmlNode>& settings) const
{
    if (settings.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    {
        General::TraceLog("CCustomerSettings::MakeConnection", 0,
                          QStringLiteral("Too many settings: no settings apply"), {});
        return false;
    }
    // Child 1 is the enabled text and child 2 the id, hence the minimum of three children. The
    // count is tested first, so Child(2) is not reached on a shorter element.
    for (const XmlNode& setting : settings)
        if (setting.ChildCount() < 3 || !SettingInt16(setting.Child(2).Text()))
        {
            General::TraceLog(
                "CCustomerSettings::MakeConnection", 0,
                QStringLiteral("A SETTING without an enabled text and an id: no settings apply"),
                {});
            return false;
        }
    return true;
}

// Empties the nodes, both text lists and the count together, so that m_iNumSettings and the valid
// indexes keep agreeing. The On_Off number and the path flag stay as they are.
void CCustomerSettings::Forget()
{
    settingsList.clear();
    settingEnabled.clear();
    settingId.clear();
    m_iNumSettings = 0;
}

void CCustomerSettings::GetSettings()
{
    TraceScope trace("CCustomerSettings::GetSettings", Procedure::Sub);
    // The loop appends, so the blank entries from MakeConnection must go first; otherwise three
    // settings would end up as six entries with the real texts at 3 to 5.
    settingEnabled.clear();
    settingId.clear();
    for (const XmlNode& setting : settingsList)
    {
        settingEnabled << setting.Child(1).Text();
        settingId << setting.Child(2).Text();
    }
}

QString CCustomerSettings::Enabled(int index) const
{
    TraceScope trace("CCustomerSettings::Enabled", Procedure::Property,
                     "Entering with parameters (%)", index);
    if (index < 0 || index >= settingEnabled.size())
    {
        trace.Step(0, "No such setting");
        return trace.Exit(QString());
    }
    return settingEnabled.at(index);
}

std::int16_t CCustomerSettings::ID(int index) const
{
    TraceScope trace("CCustomerSettings::ID", Procedure::Property, "Entering with parameters (%)",
                     index);
    if (index < 0 || index >= settingId.size())
    {
        trace.Step(0, "No such setting");
        return trace.Exit(std::int16_t{0});
    }
    // The fallback to 0 covers the blank id texts that stand in the list between MakeConnection
    // and GetSettings.
    return SettingInt16(settingId.at(index)).value_or(0);
}

} // namespace gui
