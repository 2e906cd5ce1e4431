/*
 * Supplies the stage code's fallback fiducial move, sleeps and stop check, and the slot where an
 * owner's link replaces them.
 */
#include "engine/machineio/links/StageServicesLink.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/machineio/status/MachineAlarms.h"
#include "platform/time/Clock.h"

#include <chrono>

namespace
{

constinit LinkSlot<StageServicesLink> servicesSlot;

} // namespace

std::optional<int> StageServicesLink::GotoFiducial(int n)
{
    log_printf("goto_fid(%d): the inspection run is not available", n);
    // Empty means no one could try the move, which differs from a refusal's -1.
    return std::nullopt;
}

void StageServicesLink::SleepSeconds(double seconds)
{
    // Zero and negative times return at once. A time of 0.25 becomes 250,000,000 nanoseconds, so
    // fractions survive the cast.
    if (seconds > 0)
        kyv::timing::SleepFor(std::chrono::duration_cast<kyv::timing::Nanoseconds>(
            std::chrono::duration<double>(seconds)));
}

void StageServicesLink::SleepMicroseconds(long long microseconds)
{
    if (microseconds > 0)
        kyv::timing::SleepFor(std::chrono::microseconds(microseconds));
}

bool StageServicesLink::StopInputClear()
{
    return xy_stop_clear();
}

StageServicesLink& stage_services_link()
{
    return servicesSlot.Get();
}

LinkInstallation<StageServicesLink> install_stage_services_link(StageServicesLink& link)
{
    return servicesSlot.Install(link);
}
