/*
 * Copies the machine-I/O setting from the registry into a flag that MCIO_ON returns, so
 * IsMachineIOEnabled has to run first, and again after the setting changes.
 */
#include "gui/startup/general/MachineIOSetting.h"

#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/CRegistry.h"

namespace gui::MachineIOSetting
{

namespace
{
bool machineIOOn = false;
}

void IsMachineIOEnabled()
{
    TraceScope trace("frmPrefMachineIO::IsMachineIOEnabled", Procedure::Sub);
    const QString value = sharedRegistry().QueryValue(
        HKEY_LOCAL_MACHINE, registryRoot + QStringLiteral("KT-4\\MachineIO"),
        QStringLiteral("Enabled"), QStringLiteral("Disabled"));
    // A DWORD of 0 also counts as off, since QueryValue returns it as the text "0".
    machineIOOn = value != QLatin1String("0") && value != QLatin1String("Disabled");
}

bool MCIO_ON()
{
    return machineIOOn;
}

} // namespace gui::MachineIOSetting
