#pragma once
// The simulated motion controller's set-up and the records of what it was
// asked to do, shared by its test face (MotionSimulator.h) and its inside
// (SimControllerState.h).

#include "platform/vendor/motion/MotionControllerCalls.h"

namespace kyv::sim
{

struct SimAxisSetup
{
    double minimumLimit = -10000; // raw counts where the minus limit switch sits
    double maximumLimit = 1200000;
    double homeTrigger = -6000; // raw counts of the home trigger
    int triggerSource = kMpiCaptureSourceHome;
    double start = 100000; // raw position at reset
};

struct MotionSimConfig
{
    SimAxisSetup axis[kMpiMotionAxes] = {
        {},
        {},
        {-200000, 100000, 80000, kMpiCaptureSourceIndex, 0},
    };
    double relativeMoveScale = 5.0;
    int configToolExitCode = 0;
};

// One pulse channel's output since its last configuration.
struct PulseRecord
{
    long long count = 0;
    double first = 0; // reported scan-axis position of the first and last pulse
    double last = 0;
    double cross = 0; // reported cross-axis (axis 1) position at the first pulse
};

// A motion start as the controller took it.
struct MotionStartRecord
{
    int motion = -1; // motion number
    int type = 0;
    MpiMotionParams params;
};

} // namespace kyv::sim
