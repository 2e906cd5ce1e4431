#pragma once
// The stage on the U500 controller, reached through the U500 link: speeds
// and accelerations in microns, Z moved every 1000 microns of a
// profile-following scan.

#include "engine/acquisition/stage/DriverStageControl.h"

class U500StageControl : public kyv::acquisition::DriverStageControl
{
public:
    U500StageControl() : DriverStageControl("U500StageControl") {}
    ~U500StageControl() override { Release(); }

protected:
    bool InitialiseDriver(ConfigSectionPtr) override { return true; }
    int DriverHome(int axisMask) override;
    int DriverEnable(bool on) override;
    int DriverMoveZ(int z) override;
    int DriverStop() override;
    int DriverWait() override;
    int DriverPosition(int& x, int& y) override;
    int DriverPush(double ax, double ay, int vx, int vy) override;
    int DriverPop() override;
    int UnitsPerMicron() const override { return 1; }
    int MotionStep() const override { return 1000; }
};
