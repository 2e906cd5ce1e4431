#pragma once
// The directory of saved image sets of an off-line station: the transfer
// program's registry value "OfflineDirectory".

#include <string>

// Empty when the key or value is missing.
std::string GetOfflineDirectory();
