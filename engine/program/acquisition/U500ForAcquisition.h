#pragma once
// The stage and the PSO strobe of the acquisition reach the U500 through the
// older XY-table layer's U500 driver and the controller library's PSO calls.

#include "engine/acquisition/links/U500Link.h"

class U500ForAcquisition final : public U500Link
{
public:
    // Homes the axes of the mask.
    int Home(int axisMask) override;
    int EnableRetry(int on) override;
    int GetPosition(int& x, int& y) override;
    int Wait() override;
    int Stop() override;
    int ZMoveAbs(int z) override;
    // The Z position; -1 when it cannot be read.
    int ZPosition() override;
    int PushAccVel(double ax, double ay, int vx, int vy) override;
    int PopAccVel() override;
    void SetMoveMode(int mode) override;
    std::optional<std::intptr_t> OpenPsoDevice(std::uint16_t board) override;
    void ClosePsoDevice(std::intptr_t handle) override;
    int SendPsoCommand(std::intptr_t handle, std::uint32_t code, std::uint32_t word,
                       std::int32_t zero, const PsoBlock& block) override;
};
