/*
 * Supplies the base answers used when no inspection unit or calibration overrides them, logging
 * each absence once.
 */
#include "engine/inspection/inspector/InspectorServices.h"

#include "engine/acquisition/UnitLog.h"

#include <mutex>

namespace
{

void LogOnce(std::once_flag& flag, const char* text)
{
    std::call_once(flag, [text] { UnitLogInfo("ActiveInspector", text); });
}

} // namespace

void InspectorUnit::AbortInspection()
{
    // Static, so the line is logged once per process, whichever object is asked.
    static std::once_flag logged;
    LogOnce(logged, "No inspection unit: the inspection cannot be aborted from here");
}

int InspectorCalibrations::LocationOffset(const std::string& /*type*/,
                                          const std::string& /*name*/) const
{
    // This flag is separate from the others, so one message does not silence another.
    static std::once_flag logged;
    LogOnce(logged, "No reference planes: location offsets are 0");
    return 0;
}

void InspectorCalibrations::NotifyAreaInspection()
{
    static std::once_flag logged;
    LogOnce(logged, "No area calibration: its inspections are not counted");
}
