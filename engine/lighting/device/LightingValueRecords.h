#pragma once
// The in-memory records of the lighting configuration files: the values of
// one application mode, and one sub-mode of the current application.

#include <array>
#include <string>

// Eight ring currents (or achieved grey means) of one application mode
// ("PreMono", "PreColour", "Post", "PostColour"); slots no ring fills hold 0.
struct ModeLightValues
{
    static constexpr int kSlots = 8;
    std::string name;
    std::array<int, kSlots> slots{};
};

// One light line of the current application in the unified light map.
struct SubModeRecord
{
    std::string name; // at most 19 characters
    int ringMask = 0;
    int segmentMask = 0;
    double level = 1.0;
};
