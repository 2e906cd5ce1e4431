#pragma once
// The stage on the MEI XMP controller. Velocities and accelerations go to
// the driver in counts; the profile-following scan moves Z every
// "MotionStep" microns; Z is homed at start-up to "ZAxisHomePosition".

#include "engine/acquisition/stage/DriverStageControl.h"

class MEIStageControl : public kyv::acquisition::DriverStageControl
{
public:
    // Opens the driver's log.
    MEIStageControl();
    // Releases, then closes the driver's log.
    ~MEIStageControl() override;

    // Hands the scan's sense to the driver first.
    bool StartScan(int x, int y, int speed, bool finish) override;

    int GetMotionStep() const { return m_motionStep; }

protected:
    bool InitialiseDriver(ConfigSectionPtr section) override;
    int DriverHome(int axisMask) override;
    int DriverEnable(bool on) override;
    int DriverMoveZ(int z) override;
    int DriverStop() override;
    int DriverWait() override;
    int DriverPosition(int& x, int& y) override;
    int DriverPush(double ax, double ay, int vx, int vy) override;
    int DriverPop() override;
    int UnitsPerMicron() const override { return m_countsPerMicron; }
    int MotionStep() const override { return m_motionStep; }

private:
    int m_countsPerMicron = 1;
    int m_motionStep = 2000;
};
