#pragma once
// The U500 motion controller as the stage and the PSO strobe use it: the
// stage functions of the older XY-table layer and the PSO device of the
// controller library (its ordinals 1, 2 and 149). The U500 driver installs
// the link; until then every operation fails (-1, no device) and the first
// use is logged once.

#include "engine/frame/links/LinkSlot.h"

#include <array>
#include <cstdint>
#include <optional>

struct U500Link
{
    // The PSO parameter block: sixteen 32-bit words.
    using PsoBlock = std::array<std::int32_t, 16>;

    virtual ~U500Link() = default;

    // -1 on failure, as the XY-table layer's functions answer.
    virtual int Home(int axisMask);
    // Up to 5 attempts.
    virtual int EnableRetry(int on);
    virtual int GetPosition(int& x, int& y);
    virtual int Wait();
    virtual int Stop();
    virtual int ZMoveAbs(int z);
    virtual int ZPosition();
    virtual int PushAccVel(double ax, double ay, int vx, int vy);
    virtual int PopAccVel();
    // 1: the scan's direct move; 0: ordinary moves.
    virtual void SetMoveMode(int mode);

    // Ordinal 1: the PSO device of a board number; empty when it cannot be
    // opened.
    virtual std::optional<std::intptr_t> OpenPsoDevice(std::uint16_t board);
    // Ordinal 2.
    virtual void ClosePsoDevice(std::intptr_t /*handle*/) {}
    // Ordinal 149: (handle, command code, command word, 0, block); 0 on
    // success.
    virtual int SendPsoCommand(std::intptr_t handle, std::uint32_t code, std::uint32_t word,
                               std::int32_t zero, const PsoBlock& block);
};

U500Link& u500_link();
LinkInstallation<U500Link> install_u500_link(U500Link& link);
