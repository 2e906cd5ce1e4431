#pragma once
// The scan settings line of the scales file, record "t":
//   "t %3d %3d %3d %3d %3d %3d (snaps) %d %d %d %d"
// three stored settings, the command type, a fourth stored setting, the
// snaps a view, then the inspection mode, the report setting, the
// classifier's training mode and the display speed (always written 0; the
// value read goes to the display speed, which is then set to 0).

#include <array>
#include <string>
#include <string_view>

struct SnapSettings
{
    std::array<int, 3> stored{128, 60, 60};
    int cmdType = 5;
    int fourthStored = 180;
    int multiSnap = 3;
    int inspectMode = 1;
    int reportSetting = 1;
    int trainingMode = 0;
    int displaySpeed = 0;
};

// Reads the text after the letter into settings in order, as far as it
// holds whole numbers (the word between the sixth and seventh is skipped;
// a value not read keeps its previous one). The number of values read.
int ParseSnapSettings(std::string_view text, SnapSettings& settings);
// The text after the letter (no line end).
std::string SnapSettingsText(const SnapSettings& settings);

// The board scan's record: read into the scan's settings (a training mode
// of 3 is applied at once; the display speed then set to 0) and written
// from them (the display speed set to 0 first).
int parse_snap_settings_line(const char* text);
std::string write_snap_settings_line();
