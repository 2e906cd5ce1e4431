#pragma once
// Inside the motion controller's stage driver: the controller objects and
// settings that its source files share, and its logs.

#include "platform/vendor/motion/MotionControllerCalls.h"

#include <string>

inline constexpr int kMeiAxes = 3; // X, Y, Z

struct MeiDriverState
{
    int initialised = 0; // set at the start of doinit, whatever its outcome

    MpiControl control;
    MpiAxis axis[kMeiAxes];
    MpiFilter filter[kMeiAxes];
    MpiMotion combined;         // X, Y, Z in that order
    MpiMotion single[kMeiAxes]; // one per axis, for homing
    MpiMotor motor[kMeiAxes];
    MpiCapture capture[kMeiAxes];
    MeiSqNode node[kMeiAxes];
    MpiNotify notify;
    MpiEventMgr eventManager;
    MeiEventService eventService;

    int countsPerMicron = 2;
    int zCountsPerUnit = 4;
    double speedX = 2000000.0;
    double speedY = 2000000.0;
    double accelerationX = 4.0; // times 1000000 for the trajectory
    double accelerationY = 4.0;
    int oscillationCount = 50;
    int moveTimeoutSeconds = 20;
    int positionToMoveFactor = 5;
    int zPresent = 1;
    double zSpeed = 100000.0;
    double zAcceleration = 200000.0;
    int zHomePosition = 60000;
    int reverse = 0;
    int pulseSpacing = 0; // controller counts between trigger pulses

    bool pushed = false;
    double pushedAccelerationX = 0;
    double pushedAccelerationY = 0;
    double pushedSpeedX = 0;
    double pushedSpeedY = 0;
};

MeiDriverState& mei_state();

// One line of log\mei.log: the text immediately followed by the code.
void MEI_log_error(const char* text, int code);
// A line of the inspection-unit log under the driver's name.
void mei_unit_log(const std::string& text);
// Appends a text to log\checkstatus.log under the installation folder.
void mei_append_check_status(const std::string& text);

// The motion's state and controller status bits; a library code on failure.
int mei_motion_status(MpiMotion motion, int* state, unsigned* xmpStatus);
// Waits for a motion to end: 0 when idle or stopped by an error, 11 for any
// other state, or the status read's code.
int MEI_wait_motion_done(MpiMotion motion);
int MEI_abort();
int MEI_enable(int on);
int enable_drives(int on);
int MEI_atlimit();
int MEI_checklimit();
int MEI_drive_fault();
int MEI_position_error();
int MEIposition(int* x, int* y);
int MEImoverel(int dx, int dy);
int MEIwait();
// Reads the combined motion's positions (X, Y, Z).
int mei_read_positions(double* positions);
