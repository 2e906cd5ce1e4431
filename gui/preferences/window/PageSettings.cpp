/*
 * Reads and writes the preference pages' registry values through the shared registry object, with
 * both directions building their key in MachineSettingsKey so that they meet in the same place.
 */
#include "gui/preferences/window/PageSettings.h"

#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/startup/general/CRegistry.h"

namespace gui
{

QString MachineSettingsKey(const QString& subKey)
{
    // No separator is added after registryRoot, so it has to bring its own.
    return registryRoot + QStringLiteral("KT-4\\") + subKey;
}

QString ReadPageSetting(const QString& subKey, const QString& name, const QString& fallback)
{
    return sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, MachineSettingsKey(subKey), name,
                                       fallback);
}

bool WritePageSetting(const QString& subKey, const QString& name, const QString& value,
                      int valueType)
{
    CRegistry& registry = sharedRegistry();
    const QString key = MachineSettingsKey(subKey);
    if (!registry.RegistryKeyExists(HKEY_LOCAL_MACHINE, key))
        registry.CreateNewKey(HKEY_LOCAL_MACHINE, key);
    if (registry.SetKeyValue(HKEY_LOCAL_MACHINE, key, name, value, valueType))
        return true;
    // No error is raised, so a caller that ignores the result leaves this trace as the only sign.
    General::TraceLog("PageSettings::WritePageSetting", 0,
                      QStringLiteral("The value %1 could not be stored under %2").arg(name, key));
    return false;
}

} // namespace gui
