#pragma once
// The fit of a board's scan speed and resolution to the camera. A 3-D scan
// takes one camera frame per scan line, so the stage may move one resolution
// step no faster than the camera reads out its window of interest (WOI).
// Before a panel run the fit shrinks the WOI, raises the resolution step or
// lowers the speed, as the board's two switches allow, and caps the 3-D
// integration time to the frame time. A changed speed or resolution is
// written back into the board's settings file and the operator is told; the
// run is then refused so that the operator checks the values first.

#include <string>

class CBaseFS;

struct SpeedFitSwitches
{
    bool alterWOIForSpeed = false;
    bool alterResForSpeed = false;
};

// True when the run may go on unchanged. False when the speed or the
// resolution was changed: both are written to the board's settings file,
// the operator message naming `boardName` is posted through the engine's
// message pipe and the WOI is set back to the saved one (not sent). A
// speed of 0 or less cannot be fitted: logged, only the integration cap
// applies.
bool FitScanSpeedToCamera(CBaseFS& frameStore, const SpeedFitSwitches& switches,
                          const std::string& boardName, int speed, int resolution,
                          int savedWOIStart, int savedWOIHeight);
