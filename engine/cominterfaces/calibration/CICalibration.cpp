/*
 * Asks the machine for its PLC version block and logs it beside the engine's version.
 */
#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/comobject/EngineVersion.h"
#include "engine/frame/log/Log.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"

#include <string>

namespace
{

// The PLC's answer to the version query.
constexpr int kVersionBlockQuery = 5;

} // namespace

int CICalibration::CheckPLCProgramIsValid()
{
    CBaseMachineIO* io = engine_machine_io();
    // Without machine I/O nothing is asked or logged. The result is 0 on both paths and the answer
    // is not compared, so callers learn nothing from it.
    if (io == nullptr)
        return 0;
    const std::string versionBlock = io->QueryOutputs(kVersionBlockQuery);
    LogMessage("ICalibration::CheckPLCProgramIsValid", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "engine %s, PLC version block: %s", kEngineVersionText, versionBlock.c_str());
    return 0;
}
