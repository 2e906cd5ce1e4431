#pragma once
// The acquisition's view of the XYZ stage: move to a point, scan to a point
// while Z follows a height profile, move Z, home, stop, and the
// accelerations of the next move. Positions and lengths are table microns,
// speeds microns per second. The acquisition control creates one variant by
// the "Type" of its "MotionControl" section.

#include "engine/frame/config/ConfigSection.h"

class ComputedProfile;

class StageControl
{
public:
    virtual ~StageControl() = default;

    virtual bool Initialise(ConfigSectionPtr section) = 0;
    virtual bool Release() = 0;
    virtual bool Home(int axisMask, bool wait) = 0;
    virtual bool HomeAll(bool wait) = 0;
    virtual bool MoveToPoint(int x, int y, bool wait) = 0;
    virtual bool MoveZ(int z, bool wait) = 0;
    virtual bool MoveZToLinePosition(bool wait) = 0;
    virtual bool StartScan(int x, int y, int speed, bool finish) = 0;
    virtual bool Stop(bool wait) = 0;
    virtual bool Enable(bool on) = 0;
    virtual bool WaitForMotion() = 0;
    // The profile Z follows during scans (not owned; null for none).
    virtual void SetProfile(ComputedProfile* profile) = 0;
    virtual ComputedProfile* GetProfile() = 0;
    virtual bool FinishScan() = 0;
    // Apply to the next move or scan only.
    virtual void SetAccelerations(double x, double y) = 0;
    virtual void RestoreDefaultAccelerations() = 0;
    virtual void GetPosition(int& x, int& y) = 0;
};
