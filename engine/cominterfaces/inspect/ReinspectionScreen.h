#pragma once
// The screen that tells the operator how to inspect a location again when
// its saved image is missing: a first line in colour 1 at (x, 200) and,
// where wanted, the three instruction lines in colour 6 below it.

#include <string>

class CBaseDisplay;

inline constexpr int kReinspectionTextX = 300;
// Where the first line of a missing image with a location name begins.
inline constexpr int kReinspectionNamedX = 475;

void show_reinspection_screen(CBaseDisplay& display, const std::string& firstLine, int x,
                              bool withInstructions);
