/*
 * Passes the interface's lighting calls on to the process's one lighting controller object. A
 * typical method fetches the controller, returns 0 with its outputs untouched when there is none,
 * takes controllerLock_, and converts between variants and integer lists around the controller
 * call. The lock keeps calls made through the same object from interleaving on the controller. A
 * return of 0 therefore does not prove that anything was done; the calibrations report that
 * through their own code.
 */
#include "engine/cominterfaces/lighting/CILightingController.h"

#include "engine/cominterfaces/SetterRanges.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/lighting/device/LightingControllerIO.h"
#include "engine/lighting/legacy/LightingModuleInterface.h"
#include "platform/com/Conversions.h"
#include "platform/com/HResult.h"

#include <cstdint>
#include <vector>

namespace
{

// Compared with the controller's type text to choose the SetLightingValues overload.
constexpr const char* kLqc410Type = "LQC410";

// The braces select the iterator-range constructor, so the result holds the elements of the list,
// converted from the 32-bit type the variant helper fills.
std::vector<int> IntsOf(const kyv::com::Variant& variable)
{
    std::vector<std::int32_t> list;
    IntVectorFromVariant(variable, list);
    return {list.begin(), list.end()};
}

void ToVariant(const std::vector<int>& values, kyv::com::Variant* variable)
{
    VariantFromIntVector(std::vector<std::int32_t>(values.begin(), values.end()), variable);
}

// The code of a calibration that did not run.
constexpr int kCalibrationNotRun = -1;

// The code is optional for the caller, so a null pointer is accepted here once for all the
// calibration paths.
void SetCode(int* code, int value)
{
    if (code != nullptr)
        *code = value;
}

// The controller takes its lighting values as text. Order and count are kept, so text i still
// belongs to ring i: {0, 250} becomes {"0", "250"}.
std::vector<std::string> DecimalTexts(const std::vector<int>& values)
{
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const int value : values)
        texts.push_back(std::to_string(value));
    return texts;
}

// The lighting window's limit of a ring's current where the controller
// gives none of its own.
constexpr int kWindowMaximumCurrent = 4000;

// Every current within its ring's range: from 0 (the lighting files hold 0
// for a ring not in use) up to the controller's maximum for the ring where
// its initialisation file gives one, else its maximum output, else the
// lighting window's limit.
bool CurrentsWithinRange(LightingController_IO& controller, const std::vector<int>& values)
{
    std::vector<int> minimum;
    std::vector<int> maximum;
    int most = 0;
    // One call delivers all three limits; the minimum list is not used, because the lower bound is
    // 0 for each ring.
    controller.SendInitialisationInformationToLightingController(minimum, maximum, most);
    const int ceiling = most > 0 ? most : kWindowMaximumCurrent;
    for (std::size_t ring = 0; ring < values.size(); ++ring)
    {
        // With maximum {1500, -1} and most 3000, ring 0 may go up to 1500, ring 1 up to 3000
        // because a negative entry means none given, and ring 2 up to 3000 because the list is too
        // short. If most were 0, rings 1 and 2 would get 4000. An entry of 0 counts as given and
        // admits only 0.
        const int highest = ring < maximum.size() && maximum[ring] >= 0 ? maximum[ring] : ceiling;
        const std::string name = "raiLightingValues(" + std::to_string(ring) + ")";
        // The index goes into the name so that the range check can tell which element is meant.
        // The first value out of range ends the loop; an empty list passes.
        if (!kyv::cominterfaces::WithinSetterRange("ILightingController::SaveLightingChanges",
                                                   name.c_str(), values[ring], {0, highest}))
            return false;
    }
    return true;
}

} // namespace

// Hands out the limits the controller reports without changing them; an unset limit is not
// replaced here, as it is in CurrentsWithinRange.
int CILightingController::InitialiseLQC410MinimumAndMaximumCurrents(
    kyv::com::Variant* raiMinimumCurrents, kyv::com::Variant* raiMaximumCurrents,
    int* iMaxCurrentToController)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    std::vector<int> minimum;
    std::vector<int> maximum;
    int most = 0;
    controller->SendInitialisationInformationToLightingController(minimum, maximum, most);
    ToVariant(minimum, raiMinimumCurrents);
    ToVariant(maximum, raiMaximumCurrents);
    if (iMaxCurrentToController != nullptr)
        *iMaxCurrentToController = most;
    return 0;
}

// Not a pure read: unless IsQM72ii() holds, the values just read are also sent to the controller
// before they are returned. The target and calibrated lists are only read and handed back.
int CILightingController::GetLightingControllerValues(kyv::com::Variant* raiLightingValues,
                                                      kyv::com::Variant* raiTargetGreyValues,
                                                      kyv::com::Variant* raiCalibratedValues)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    std::vector<int> values;
    std::vector<int> targets;
    std::vector<int> calibrated;
    controller->GetLightingControllerValues(values);
    controller->GetTargetGreyMeansFromFile(targets);
    controller->GetCalibratedValuesFromFile(calibrated);
    if (!controller->IsQM72ii())
        controller->SendLightingValuesToController(values);
    ToVariant(values, raiLightingValues);
    ToVariant(targets, raiTargetGreyValues);
    ToVariant(calibrated, raiCalibratedValues);
    return 0;
}

int CILightingController::SetLightingValues(const kyv::com::Variant& raiLedsEnabled,
                                            const kyv::com::Variant& raiRingSegmentsEnabled,
                                            const kyv::com::Variant& raiLightingValues,
                                            bool bSendSerial, bool bExitingLightingMenu)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    const std::vector<std::string> texts = DecimalTexts(IntsOf(raiLightingValues));
    // Only the "LQC410" overload takes the ring segments and the flag for leaving the lighting
    // menu; with another type both arguments are ignored.
    if (controller->GetLightingControllerType() == kLqc410Type)
        controller->SetLightingValues(IntsOf(raiLedsEnabled), IntsOf(raiRingSegmentsEnabled), texts,
                                      bSendSerial, bExitingLightingMenu);
    else
        controller->SetLightingValues(IntsOf(raiLedsEnabled), texts, bSendSerial);
    return 0;
}

// Gives the caller the values the controller object holds at present, to replace those edited so
// far. Unlike GetLightingControllerValues, it makes no call that sends them.
int CILightingController::ResetLightingValues(kyv::com::Variant* raiLightingValues)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    std::vector<int> values;
    controller->GetLightingControllerValues(values);
    ToVariant(values, raiLightingValues);
    return 0;
}

// With bSave the values are checked, sent to the controller and then passed to WriteToConfigFile.
// Without it nothing is checked or sent, but WriteToConfigFile is still called, with 0 as its last
// argument.
int CILightingController::SaveLightingChanges(const kyv::com::Variant& raiLightingValues,
                                              bool bSave)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    const std::vector<int> values = IntsOf(raiLightingValues);
    // The whole list is checked before the first send, so one value out of range leaves both the
    // controller and the configuration file as they were.
    if (bSave && !CurrentsWithinRange(*controller, values))
        return E_INVALIDARG;
    if (bSave)
    {
        // The two sends are alternatives: the same list goes out through exactly one of them,
        // depending on the machine.
        if (controller->IsQM72ii())
            controller->SendLightingValuesToLQC410(values, 0);
        else
            controller->SendLightingValuesToController(values);
    }
    controller->WriteToConfigFile(values, 0, bSave ? 1 : 0);
    return 0;
}

int CILightingController::GetLightingControllerFileAndRingNames(
    std::string* sConfigurationFilename, std::string* sTargetMeansFilename,
    kyv::com::Variant* raiLightingRingNames)
{
    LightingController_IO* controller = TheLightingControllerIO();
    // Both names are filled through references, so a null pointer must be turned away before it is
    // dereferenced. In that case the ring names are not filled either.
    if (controller == nullptr || sConfigurationFilename == nullptr ||
        sTargetMeansFilename == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    std::vector<std::string> rings;
    controller->GetLightingControllerFileAndRingNames(*sConfigurationFilename,
                                                      *sTargetMeansFilename, rings);
    VariantFromStringVector(rings, raiLightingRingNames);
    return 0;
}

// The caller supplies the submode it is in and gets back the next one's name with its ring values.
// The new name is written by reference, hence the null test before the call.
int CILightingController::ToggleThroughSubModesForCurrentApplicationMode(
    const std::string& sCurrentSubmode, std::string* sNewSubMode,
    kyv::com::Variant* raiNewSubmodeRingValues)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr || sNewSubMode == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    std::vector<int> rings;
    controller->ToggleThroughSubModesForCurrentApplicationMode(sCurrentSubmode, *sNewSubMode,
                                                               rings);
    ToVariant(rings, raiNewSubmodeRingValues);
    return 0;
}

int CILightingController::GetSubModesForCurrentApplicationMode(std::string* sSubModeName,
                                                               kyv::com::Variant* raiLightingValues)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr || sSubModeName == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    std::vector<int> rings;
    controller->GetSubModesForCurrentApplicationMode(*sSubModeName, rings);
    ToVariant(rings, raiLightingValues);
    return 0;
}

int CILightingController::GetLQCQueryResponse(int eLQCQuery, std::string* sLQCResponse)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr || sLQCResponse == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    *sLQCResponse = controller->QueryLQC410(eLQCQuery);
    return 0;
}

int CILightingController::SetLightingBackToPrimary()
{
    // Goes through the older lighting module, not through TheLightingControllerIO(), so this call
    // does not depend on a controller being present.
    lighting_module_interface().quick_set_primary_application_lighting();
    return 0;
}

int CILightingController::SetLightingRingsForQM(bool ringsActive)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    controller->SetLightingRingsAndLasersForQM(ringsActive);
    return 0;
}

int CILightingController::SetGrayCardLocation(int iPosX, int iPosY, double dConveyorWidth)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    controller->SetGrayCardLocation(iPosX, iPosY, dConveyorWidth);
    return 0;
}

// The code is set to -1 before anything can return, so a missing controller and a refused gate
// both read as a calibration that did not run, although the method returns 0.
int CILightingController::AutoCalibrate(kyv::com::Variant* raiAchievedTargets,
                                        kyv::com::Variant* raiCalibratedCurrents, int* iReturnCode)
{
    SetCode(iReturnCode, kCalibrationNotRun);
    // Tested before the gate, so that the hardware is not claimed when there is nothing to
    // calibrate.
    if (TheLightingControllerIO() == nullptr)
        return 0;
    // The calibration moves the table onto the grey card.
    CHardwareGate gate(Control());
    // The gate object lives until the return expression has been evaluated, so it covers the whole
    // calibration. It is taken before controllerLock_; code that needs both should keep that
    // order, or two threads could wait for each other.
    if (!gate.Admitted())
        return 0;
    return RunCalibration(&LightingController_IO::AutoCalibrate, raiAchievedTargets,
                          raiCalibratedCurrents, iReturnCode);
}

int CILightingController::CalibrateOnLocation(kyv::com::Variant* raiAchievedTargets,
                                              kyv::com::Variant* raiCalibratedCurrents,
                                              int* iReturnCode)
{
    SetCode(iReturnCode, kCalibrationNotRun);
    // RunCalibration leaves the code alone when there is no controller, so the -1 set above is
    // what the caller then sees.
    return RunCalibration(&LightingController_IO::CalibrateOnLocation, raiAchievedTargets,
                          raiCalibratedCurrents, iReturnCode);
}

// Shared body of both calibrations; the member pointer says which one runs. It takes
// controllerLock_ itself and keeps it until the calibration ends, so other calls on this object
// that need the lock wait that long.
int CILightingController::RunCalibration(Calibration calibration,
                                         kyv::com::Variant* raiAchievedTargets,
                                         kyv::com::Variant* raiCalibratedCurrents, int* iReturnCode)
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    std::vector<int> achieved;
    std::vector<int> currents;
    // The calibration is an argument of SetCode and so runs even when iReturnCode is null. Both
    // lists are converted whatever code it gives.
    SetCode(iReturnCode, (controller->*calibration)(achieved, currents));
    ToVariant(achieved, raiAchievedTargets);
    ToVariant(currents, raiCalibratedCurrents);
    return 0;
}

int CILightingController::GetRingImagesOverBallbearing()
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    controller->GetRingImagesOverBallbearing();
    return 0;
}

int CILightingController::LogLightingRingStatsToFileForLQC410()
{
    LightingController_IO* controller = TheLightingControllerIO();
    if (controller == nullptr)
        return 0;
    std::lock_guard lock(controllerLock_);
    controller->LogLightStatsForLQC410ToFile();
    return 0;
}
