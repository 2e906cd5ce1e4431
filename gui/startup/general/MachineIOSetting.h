#pragma once
// Whether the machine is driven through its machine-I/O (PLC) link: the
// machine-I/O preference page's IsMachineIOEnabled and MCIO_ON, kept apart
// from that page so that the start-up and the event handlers can read it
// before the page exists. The page shows and changes the same setting.

namespace gui::MachineIOSetting
{

// Reads the value "Enabled" of "KT-4\MachineIO" under the registry root
// (default "Disabled"): on unless it is "0" or "Disabled".
void IsMachineIOEnabled();
bool MCIO_ON();

} // namespace gui::MachineIOSetting
