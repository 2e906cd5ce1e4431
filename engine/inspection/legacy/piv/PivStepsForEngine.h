#pragma once
// The engine's position-in-view correction step of the per-device dispatch:
// the current component's record gives the correction at its image centre.
// The engine program holds one for its life; it empties its step with it.

#include <string>

// The correction of a component of `type` at ori: adds to the two fractions
// (hundredths of a pixel), gives the presence correction; false when no
// record applies.
bool correct_fractions_for_piv(const std::string& type, int ori, int centreX, int centreY, int* fx,
                               int* fy, int* presence);

class PivStepsForEngine
{
public:
    PivStepsForEngine();
    ~PivStepsForEngine();
    PivStepsForEngine(const PivStepsForEngine&) = delete;
    PivStepsForEngine& operator=(const PivStepsForEngine&) = delete;
};
