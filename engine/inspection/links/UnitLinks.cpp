/*
 * Joins the inspection unit to three separately installed helpers and supplies their base-class
 * behaviour. Each accessor reads its slot and each installer fills it, independently of the other
 * two. A default method here reports its missing feature through LogOnce with a flag of its own;
 * those with a result then return an empty optional.
 */
#include "engine/inspection/links/UnitLinks.h"

#include "engine/acquisition/UnitLog.h"

#include <atomic>

namespace
{

// constinit makes the compiler reject a slot that needs code to run at start-up, so the slots are
// usable from initialisers in other source files, whatever their order.
constinit LinkSlot<UnitOlderCodeLink> olderCodeSlot;
constinit LinkSlot<UnitReferencePlanesLink> referencePlanesSlot;
constinit LinkSlot<UnitPlateCalibrationLink> plateCalibrationSlot;

// Logs the first call for a given flag and ignores the rest. exchange sets the flag and returns
// its old value in one atomic step, so of two threads arriving together just one gets false and
// logs. The text passed in must end in its verb: "Reference planes are" becomes "Reference planes
// are not available".
void LogOnce(std::atomic<bool>& logged, const std::string& what)
{
    if (!logged.exchange(true))
        UnitLogInfo("InspectionUnit", what + " not available");
}

} // namespace

void UnitOlderCodeLink::SetFidsInspected(int)
{
    // A static inside the method gives this message its own flag, shared by all objects and kept
    // for the life of the process.
    static std::atomic<bool> logged{false};
    LogOnce(logged, "The older code's fiducials-inspected flag is");
}

void UnitOlderCodeLink::EnableForcedHome()
{
    static std::atomic<bool> logged{false};
    LogOnce(logged, "The periodic homing of the older panel loop is");
}

void UnitOlderCodeLink::SetLegacyPanelTransform(int)
{
    static std::atomic<bool> logged{false};
    LogOnce(logged, "The older code's panel transform is");
}

void UnitOlderCodeLink::SetNewBoardFlag(int)
{
    static std::atomic<bool> logged{false};
    LogOnce(logged, "The older code's new-board flag is");
}

void UnitOlderCodeLink::SetRrAccuracyReference(int)
{
    static std::atomic<bool> logged{false};
    LogOnce(logged, "The older code's repeatability reference is");
}

void UnitOlderCodeLink::SetMinAndMaxPanels(int, int)
{
    static std::atomic<bool> logged{false};
    LogOnce(logged, "The older code's panel range is");
}

void UnitOlderCodeLink::SetKnownBadPanelsMode(int)
{
    static std::atomic<bool> logged{false};
    LogOnce(logged, "The older code's known-bad-panels mode is");
}

void UnitReferencePlanesLink::PrepareForBoard(int, const std::string&)
{
    static std::atomic<bool> logged{false};
    LogOnce(logged, "Reference planes are");
}

std::optional<std::string> UnitReferencePlanesLink::PlaneInfoForLog()
{
    static std::atomic<bool> logged{false};
    LogOnce(logged, "The reference plane text is");
    return std::nullopt;
}

std::optional<double> UnitPlateCalibrationLink::CameraValue()
{
    static std::atomic<bool> logged{false};
    LogOnce(logged, "The calibration's camera value is");
    return std::nullopt;
}

UnitPlateCalibrationLink& unit_plate_calibration_link()
{
    return plateCalibrationSlot.Get();
}

LinkInstallation<UnitPlateCalibrationLink>
install_unit_plate_calibration_link(UnitPlateCalibrationLink& link)
{
    return plateCalibrationSlot.Install(link);
}

UnitOlderCodeLink& unit_older_code_link()
{
    return olderCodeSlot.Get();
}

LinkInstallation<UnitOlderCodeLink> install_unit_older_code_link(UnitOlderCodeLink& link)
{
    return olderCodeSlot.Install(link);
}

UnitReferencePlanesLink& unit_reference_planes_link()
{
    return referencePlanesSlot.Get();
}

LinkInstallation<UnitReferencePlanesLink>
install_unit_reference_planes_link(UnitReferencePlanesLink& link)
{
    return referencePlanesSlot.Install(link);
}
