/*
 * Passes stage moves to the U500 driver and strobe commands to the controller library. The strobe
 * calls have an order: OpenPsoDevice gives the handle that SendPsoCommand needs, and
 * ClosePsoDevice ends its use. The caller keeps the handle, as no state is held here.
 */
#include "engine/program/acquisition/U500ForAcquisition.h"

#include "engine/machineio/legacy/u500/U500Driver.h"
#include "platform/vendor/motion/U500LibraryCalls.h"

namespace
{

U500StatusBlock* Device(std::intptr_t handle)
{
    // The handle is the status block's address carried as an integer, so only a value from
    // OpenPsoDevice may be turned back.
    return reinterpret_cast<U500StatusBlock*>(handle);
}

} // namespace

int U500ForAcquisition::Home(int axisMask)
{
    return u500_home_axes(axisMask);
}

int U500ForAcquisition::EnableRetry(int on)
{
    return u500_enable_retry(on);
}

int U500ForAcquisition::GetPosition(int& x, int& y)
{
    return u500_get_position(&x, &y);
}

int U500ForAcquisition::Wait()
{
    return u500_wait();
}

int U500ForAcquisition::Stop()
{
    return u500_stop();
}

int U500ForAcquisition::ZMoveAbs(int z)
{
    return u500_z_move_abs(z);
}

int U500ForAcquisition::ZPosition()
{
    int z = 0;
    return u500_z_position(&z) == 0 ? z : -1;
}

int U500ForAcquisition::PushAccVel(double ax, double ay, int vx, int vy)
{
    return u500_push_acc_vel(ax, ay, vx, vy);
}

int U500ForAcquisition::PopAccVel()
{
    return u500_pop_acc_vel();
}

void U500ForAcquisition::SetMoveMode(int mode)
{
    u500_set_move_mode(mode);
}

std::optional<std::intptr_t> U500ForAcquisition::OpenPsoDevice(std::uint16_t board)
{
    U500StatusBlock* device = u500lib_open(board);
    if (!device)
        return std::nullopt;
    return reinterpret_cast<std::intptr_t>(device);
}

void U500ForAcquisition::ClosePsoDevice(std::intptr_t handle)
{
    // A handle of 0 is ignored. The caller's copy is not reset by the close, so it must not be
    // used again afterwards.
    if (handle != 0)
        u500lib_close(Device(handle));
}

int U500ForAcquisition::SendPsoCommand(std::intptr_t handle, std::uint32_t code, std::uint32_t word,
                                       std::int32_t zero, const PsoBlock& block)
{
    // Without a device the command fails here with -1 and the library is not called.
    if (handle == 0)
        return -1;
    return u500lib_pso_command(Device(handle), static_cast<int>(code), word, zero, block.data());
}
