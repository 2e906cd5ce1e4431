#pragma once
// What an LQC410 frame says, for the simulated controller and for a
// simulated camera that paints the light the frames set:
//   "@RV*", "@RYSC*"        the revision and the values query
//   "@<ring><XY><value>*"   a ring's value (XY: SC set current, SS start-up,
//                           MC maximum current; rings count from 1)
//   "<hex ring mask><two hex digits of segment mask>*"  the rings lit
// Anything else is Other.

#include "platform/sim/lighting/LightModel.h"

#include <optional>
#include <string>
#include <string_view>

namespace kyv::sim
{

struct Lqc410Frame
{
    enum class Kind
    {
        Other,
        RevisionQuery,
        ValuesQuery,
        RingValue,
        RingString,
    };
    Kind kind = Kind::Other;
    int ring = 0;        // RingValue
    std::string command; // RingValue: the two letters
    int value = 0;       // RingValue
    int ringMask = 0;    // RingString
    int segmentMask = 0; // RingString
};

// A number that fills all of `text` in `base` (frames of either family).
std::optional<int> FrameNumber(std::string_view text, int base = 10);

// `frame` with its ending "*".
Lqc410Frame ParseLqc410Frame(std::string_view frame);

// What the frame changes of the light on the grey card: a set current of
// rings 1-3 (the model's rings 0-2) and the rings lit.
void ApplyLqc410Light(const Lqc410Frame& frame, LightModel& model);

} // namespace kyv::sim
