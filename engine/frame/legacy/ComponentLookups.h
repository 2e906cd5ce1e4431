#pragma once
// Lookups that the interface objects make about the current board: the
// threshold values of a named device type and the index of a named
// component among the board's results.

#include <string>

bool GetDeviceTypeThresholds(const std::string& typeName, bool wanted, int values[8]);
int FindComponentIndex(const std::string& name);
int FindComponentIndexAnyMode(const std::string& name);
