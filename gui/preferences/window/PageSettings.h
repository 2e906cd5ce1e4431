#pragma once
// The registry values the preference pages store under the machine's
// registry root (HKEY_LOCAL_MACHINE): read as text with a default, and
// written into their key, which is made first on a fresh system (a write
// alone never makes one).

#include <QString>

namespace gui
{

// The GUI's own settings (the operators' rights, the error list's updates).
inline constexpr QLatin1String kGuiSettingsSubKey("GUISettings");

// registryRoot + "KT-4\" + subKey.
QString MachineSettingsKey(const QString& subKey);
QString ReadPageSetting(const QString& subKey, const QString& name, const QString& fallback);
// False when the value could not be stored (traced).
bool WritePageSetting(const QString& subKey, const QString& name, const QString& value,
                      int valueType);

} // namespace gui
