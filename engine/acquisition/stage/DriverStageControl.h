#pragma once
// What the MEI and U500 stages share: the moves, the profile-following scan,
// the Z moves and the acceleration handling over the older XY-table layer.
// A variant supplies its controller's operations (home, enable, Z, stop,
// wait, position, the pushed accelerations and velocities), its velocity
// unit and the step of the profile-following scan.

#include "engine/acquisition/stage/StageControl.h"

#include <string>
#include <vector>

namespace kyv::acquisition
{

class DriverStageControl : public StageControl
{
public:
    // The most Z values one profile-following scan carries.
    static constexpr int kMaxZValues = 2000;

    bool Initialise(ConfigSectionPtr section) override;
    bool Release() override;
    bool Home(int axisMask, bool wait) override;
    bool HomeAll(bool wait) override { return Home(0, wait); }
    bool MoveToPoint(int x, int y, bool wait) override;
    bool MoveZ(int z, bool wait) override;
    bool MoveZToLinePosition(bool wait) override;
    bool StartScan(int x, int y, int speed, bool finish) override;
    bool Stop(bool wait) override;
    bool Enable(bool on) override;
    bool WaitForMotion() override;
    void SetProfile(ComputedProfile* profile) override { m_profile = profile; }
    ComputedProfile* GetProfile() override { return m_profile; }
    bool FinishScan() override;
    void SetAccelerations(double x, double y) override;
    void RestoreDefaultAccelerations() override;
    void GetPosition(int& x, int& y) override;

    bool IsInitialised() const { return m_initialised; }
    double AccelerationX() const { return m_accelerationX; }
    double AccelerationY() const { return m_accelerationY; }
    int VelocityX() const { return m_velocityX; }
    int VelocityY() const { return m_velocityY; }

    // The Z values of a profile-following scan from `fromY` to `toY`; `step`
    // receives the signed step between them. A scan too long for
    // kMaxZValues values takes a larger step.
    std::vector<int> ProfileZValues(int fromY, int toY, int baseStep, int& step) const;

protected:
    explicit DriverStageControl(std::string name) : m_name(std::move(name)) {}

    // The variant's own set-up before the defaults are applied; false
    // fails Initialise.
    virtual bool InitialiseDriver(ConfigSectionPtr section) = 0;
    virtual int DriverHome(int axisMask) = 0;
    virtual int DriverEnable(bool on) = 0;
    virtual int DriverMoveZ(int z) = 0;
    virtual int DriverStop() = 0;
    virtual int DriverWait() = 0;
    virtual int DriverPosition(int& x, int& y) = 0;
    virtual int DriverPush(double ax, double ay, int vx, int vy) = 0;
    virtual int DriverPop() = 0;
    // Microns to the driver's velocity and acceleration units.
    virtual int UnitsPerMicron() const = 0;
    // Microns between two Z values of a profile-following scan.
    virtual int MotionStep() const = 0;

    const std::string m_name;

private:
    bool Refused(const char* operation, const char* message, int x, int y);

    bool m_initialised = false;
    int m_lastX = 0;
    int m_lastY = 0;
    ComputedProfile* m_profile = nullptr; // not owned
    double m_accelerationX = 0;
    double m_accelerationY = 0;
    int m_velocityX = 0;
    int m_velocityY = 0;
};

} // namespace kyv::acquisition
