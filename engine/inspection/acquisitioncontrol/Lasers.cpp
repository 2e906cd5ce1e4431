// The scan lasers: switched on at the start of a run through the machine
// I/O, and their readiness waited for once per run. Without machine I/O the
// lasers are neither switched nor waited for.

#include "engine/inspection/acquisitioncontrol/AcquisitionControl.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "platform/time/Clock.h"

#include <chrono>

namespace
{

constexpr char kStem[] = "AcquisitionControl";
// "PLC_Laser_1_ON" and "PLC_Laser_2_ON": 0 once the laser is ready.
constexpr int kLaserInputs[] = {13, 14};
constexpr int kPollMs = 10;

CBaseMachineIO* MachineIO()
{
    CGlobalInfo* info = theGlobalInfo.load();
    return info ? info->GetMachineIO() : nullptr;
}

} // namespace

void AcquisitionControl::SwitchLasersOn()
{
    CBaseMachineIO* io = MachineIO();
    if (!io)
        return;
    // The machine I/O's SetOutputByName clears the output for true: the
    // laser's output is set with false.
    io->SetOutputByName("Laser1", false);
    io->SetOutputByName("Laser2", false);
}

void AcquisitionControl::WaitForLasers()
{
    CBaseMachineIO* io = MachineIO();
    if (!io)
        return;
    // An input that cannot be read (2) counts as not ready yet; the wait
    // ends when the run is aborted or after kLaserWaitLimitMs.
    for (int waited = 0; m_running; waited += kPollMs)
    {
        if (io->GetInput(kLaserInputs[0]) == 0 && io->GetInput(kLaserInputs[1]) == 0)
            return;
        if (waited >= kLaserWaitLimitMs)
        {
            UnitLogError(kStem, "The lasers did not report ready within " +
                                    std::to_string(kLaserWaitLimitMs) + "ms");
            return;
        }
        kyv::timing::SleepFor(std::chrono::milliseconds(kPollMs));
    }
}
