#pragma once
// The shared procedures of the module General that read the machine's
// configuration from the registry (the machine model, the conveyor width's
// settings, the error colours, the backup and error-list settings) and drive
// a few machine outputs through the engine (lasers, lighting rings, the
// board-present sensors, recovering the conveyor width after a fault).

#include <QString>

#include <cstdint>
#include <optional>

namespace gui::General
{

// awaPlxControlEnabled from "AwaPlxControlEnabled"; a "0" with the width
// adjustment switched off is rewritten "Disabled".
void ReadAWASettings();
// The machine model of KT-4\MachineType, else of KT-4\RWSeries, else empty.
QString GetMachineType();
// Asks the lighting controller's revisions once per run on the model that
// has one.
void CacheLightingControllerResponse();
void SetLaserOutputs(bool on);
void SetLasersAndLightingRings(bool lasersOn, bool rings);
// Either rail's board-present input (both are always asked).
bool IsBoardPresent();
// The six error colours of KT-4\GUISettings into errorColours.
void ReadErrorColours();
// A colour text as the registry holds it: decimal, or "&H" hexadecimal
// (up to eight digits, a 32-bit value); nothing for any other text.
std::optional<std::uint32_t> ColourFromText(const QString& text);
bool GetUpdateErrorListSetting();
// Writes the backup defaults on the first run; starts the backup timer when
// automatic backup is on.
void GetBackupStatus();
// After an emergency stop or a PLC error: ends the width calibration (when
// asked), closes the wait window, gives the width page its controls back and
// abandons a move to a board's width.
void RecoverIfAWAProblemsOccur(bool endCalibration);

} // namespace gui::General
