#pragma once
// The texts of the loaded board's rows by name: a location's part number
// and device type, and the device type of a part number. Empty when the
// board has no such row.

#include <string>

std::string GetComponentPartNumber(const std::string& name);
std::string GetComponentSecondText(const std::string& name);
// The device type of the first row with the part number.
std::string GetPartNumberSecondText(const std::string& partNumber);
