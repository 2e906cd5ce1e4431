#pragma once
// The script of the scripted repeatability study: groups of settings lines,
// each group run as one test. Lines are read bounded (79 characters, the rest
// of a longer line is dropped); every value is checked before it is used.
//
// A group is, on consecutive lines, an optional "r" settings line, an optional
// "c" line (camera settings 1 to 7) and an optional "c1" line (settings 8 to
// 13), at least one of them; any other line ends a group and is skipped.

#include <array>
#include <istream>
#include <optional>
#include <string>

constexpr std::size_t kRrScriptLineChars = 79;
constexpr std::size_t kRrScriptTextChars = 39;
constexpr int kRrSettingsFields = 9;

// The machine settings of the script; fields a settings line leaves out keep
// their values.
struct RrSettings
{
    std::string xAcceleration;
    std::string yAcceleration;
    int runs = 5;
    int stickyFast = 0;
    // 0: XY table speeds; 1 to 5: snaps per view; else acquisition timing.
    int d = 0;
    int value1 = 0;
    int value2 = 0;
    int scanSpeed = 0;
    int scanResolution = 0;
};

struct RrScriptGroup
{
    bool hasSettingsLine = false;
    // Fields the settings line gave (0 to 9).
    int fieldsRead = 0;
    // A settings line has been read in this group or an earlier one (the
    // acceleration texts are known).
    bool settingsKnown = false;
    RrSettings settings;
    // All 13 camera settings, when the group gave them.
    std::optional<std::array<int, 13>> camera;
};

class RrScriptReader
{
public:
    explicit RrScriptReader(std::istream& in);
    // The next group; none at the end of the script.
    std::optional<RrScriptGroup> NextGroup();

private:
    bool ReadLine();

    std::istream& in_;
    std::string line_;
    bool haveLine_ = false;
    RrSettings settings_;
    bool settingsKnown_ = false;
};

// The fields of a settings line's text (from its third character), read into
// settings in order until one is missing or invalid; the number read.
int ReadRrSettingsFields(const std::string& text, RrSettings& settings);
