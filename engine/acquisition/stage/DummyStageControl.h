#pragma once
// The stage of type "Dummy": nothing moves and every operation succeeds.
// MoveToPoint remembers its target; GetPosition leaves its outputs as they
// are and GetProfile has none.

#include "engine/acquisition/stage/StageControl.h"

class DummyStageControl : public StageControl
{
public:
    bool Initialise(ConfigSectionPtr) override { return true; }
    bool Release() override { return true; }
    bool Home(int, bool) override { return true; }
    bool HomeAll(bool) override { return true; }
    bool MoveToPoint(int x, int y, bool) override
    {
        m_lastX = x;
        m_lastY = y;
        return true;
    }
    bool MoveZ(int, bool) override { return true; }
    bool MoveZToLinePosition(bool wait) override { return MoveZ(0, wait); }
    bool StartScan(int, int, int, bool) override { return true; }
    bool Stop(bool) override { return true; }
    bool Enable(bool) override { return true; }
    bool WaitForMotion() override { return true; }
    void SetProfile(ComputedProfile*) override {}
    ComputedProfile* GetProfile() override { return nullptr; }
    bool FinishScan() override { return true; }
    void SetAccelerations(double, double) override {}
    void RestoreDefaultAccelerations() override {}
    void GetPosition(int&, int&) override {}

    int LastX() const { return m_lastX; }
    int LastY() const { return m_lastY; }

private:
    int m_lastX = 0;
    int m_lastY = 0;
};
