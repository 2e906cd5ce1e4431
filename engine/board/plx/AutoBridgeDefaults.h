#pragma once
// The default "data\AutoBridgeConfig.xml": AutoBridge off with its three
// limits, written when the file is missing (by the board load and by the
// preference pages' value writer alike).

#include <array>
#include <string>

// The name under the installation root.
inline constexpr const char* kAutoBridgeConfigFile = "data\\AutoBridgeConfig.xml";

// The file's numbers and the range the board load takes each in.
struct AutoBridgeLimit
{
    const char* tag;
    int lowest;
    int highest;
    int fallback;
};
inline constexpr std::array<AutoBridgeLimit, 3> kAutoBridgeLimits{{
    {"MinLongSideToShortSideRatioBy100", 0, 10000, 250},
    {"MaxLongSideMicrons", 0, 25000, 3175},
    {"MaxBGASizeMicrons", 0, 25000, 750},
}};

// The default text, CR LF line ends, the values indented by one tab.
std::string DefaultAutoBridgeText();

// Writes the default text at `path` (Windows-style), temp-then-rename;
// false (and logged by the caller) when it cannot be written.
bool WriteDefaultAutoBridgeConfig(const std::string& path, std::string& error);
