/*
 * Keeps the slot for the U500 link and the answers given while no driver is installed. The
 * defaults that return an int all pass through NotAvailable, so they share one failure value and
 * one log flag: whichever is called first logs for the whole controller.
 */
#include "engine/acquisition/links/U500Link.h"

#include "engine/acquisition/UnitLog.h"

#include <atomic>

namespace
{

constinit LinkSlot<U500Link> u500Slot;

int NotAvailable()
{
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        UnitLogInfo("AcquisitionLinks", "U500 motion controller not available");
    return -1;
}

} // namespace

int U500Link::Home(int)
{
    return NotAvailable();
}

int U500Link::EnableRetry(int)
{
    return NotAvailable();
}

// Leaves both references untouched, so a caller must test for -1 before using them.
int U500Link::GetPosition(int&, int&)
{
    return NotAvailable();
}

int U500Link::Wait()
{
    return NotAvailable();
}

int U500Link::Stop()
{
    return NotAvailable();
}

int U500Link::ZMoveAbs(int)
{
    return NotAvailable();
}

int U500Link::ZPosition()
{
    return NotAvailable();
}

int U500Link::PushAccVel(double, double, int, int)
{
    return NotAvailable();
}

int U500Link::PopAccVel()
{
    return NotAvailable();
}

void U500Link::SetMoveMode(int) {}

std::optional<std::intptr_t> U500Link::OpenPsoDevice(std::uint16_t)
{
    // The -1 is dropped here, because an empty optional is this call's failure answer.
    NotAvailable();
    return std::nullopt;
}

int U500Link::SendPsoCommand(std::intptr_t, std::uint32_t, std::uint32_t, std::int32_t,
                             const PsoBlock&)
{
    return NotAvailable();
}

U500Link& u500_link()
{
    return u500Slot.Get();
}

LinkInstallation<U500Link> install_u500_link(U500Link& link)
{
    return u500Slot.Install(link);
}
