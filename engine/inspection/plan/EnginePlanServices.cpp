/*
 * Answers the plan generator's questions from the engine's global objects and the older library
 * and OPTO22 functions. The adapters look up the calibration and reference planes anew on each
 * call, so they hold no pointer to them and cope with an object that is absent. EnginePlanServices
 * owns the adapters and hands them out as one bundle, together with the inspection unit, scales
 * and frame store.
 */
#include "engine/inspection/plan/EnginePlanServices.h"
#include "engine/paste/refplanes/RefPlaneManager.h"

#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/DeviceTypeRecord.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/PasteScales.h"

#include <vector>

bool EngineTypeLibraryForPlan::SelectDeviceType(const std::string& type,
                                                const std::string& location)
{
    return select_dev_type(type.c_str(), location.c_str()) != kLibraryNotFound;
}

std::optional<PlanTypeLibrary::Paste> EngineTypeLibraryForPlan::PasteValues(const std::string& type)
{
    // The older lookup lower-cases the name it is given in place: it gets a
    // copy.
    std::vector<char> name(type.begin(), type.end());
    // The vector is built from the characters alone, and the C-style lookup needs the terminating
    // zero.
    name.push_back('\0');
    Paste values{};
    if (get_dev_type_paste(name.data(), values.data()) == kLibraryNotFound)
        return std::nullopt;
    return values;
}

std::optional<PlanHeightCalibration::Laser> EngineHeightCalibrationForPlan::GetLaser()
{
    const CCalPaste* calibration = TheCalPaste();
    if (calibration == nullptr)
        return std::nullopt;
    Laser laser;
    laser.bottomOffset = calibration->GetLaserBottomOffset();
    laser.bottomOffsetFixed = calibration->IsLaserBottomOffsetSet();
    laser.windowHeight = calibration->GetWoiHeight();
    laser.angle = calibration->GetLaserAngle();
    laser.greyToHeight = calibration->GetGreyToHeight();
    laser.windowPosition = calibration->GetWoiEndY();
    laser.greyLevelsPerRow = calibration->GetCurrentSubPixelFactor();
    // A loaded height calibration takes precedence over the window position just read from
    // CCalPaste; the other values stay.
    if (const auto loaded = height_calibration_link().Calibration())
        laser.windowPosition = loaded->windowBottomRow;
    return laser;
}

std::optional<int> EngineHeightCalibrationForPlan::FixedCameraViewMode()
{
    const CCalPaste* calibration = TheCalPaste();
    // Unlike GetMode, this needs an active calibration: one that exists but is idle fixes no view.
    if (calibration == nullptr || !calibration->IsActive())
        return std::nullopt;
    return calibration->GetMode();
}

std::optional<int> EngineHeightCalibrationForPlan::GetMode()
{
    const CCalPaste* calibration = TheCalPaste();
    if (calibration == nullptr)
        return std::nullopt;
    return calibration->GetMode();
}

void EngineHeightCalibrationForPlan::SetMode(int mode)
{
    if (CCalPaste* calibration = TheCalPaste())
        calibration->SetMode(mode);
}

bool EngineHeightCalibrationForPlan::Load(const std::string& fileName)
{
    CCalPaste* calibration = TheCalPaste();
    // False covers both a missing calibration object and a file that did not load.
    return calibration != nullptr && calibration->Load(fileName);
}

bool Opto22BoardSamplingForPlan::SetBoardSampling(bool on)
{
    set_board_sampling(on ? 1 : 0);
    // No result of the older setter is looked at: true says that sampling is available, not that
    // the setting was verified.
    return true;
}

bool Opto22BoardSamplingForPlan::SetSampleEveryN(int n)
{
    set_sample_every_n(n);
    return true;
}

EnginePlanServices::EnginePlanServices(PlanInspectionUnit& unit) : m_unit(unit) {}

// Both replaceable pointers are dereferenced here, so they must not be null, and a replacement set
// after this call does not reach a bundle already handed out. The bundle refers to members of this
// object, which must therefore outlive it.
PlanGeneratorServices EnginePlanServices::Services()
{
    CGlobalInfo* info = TheGlobalInfo();
    return PlanGeneratorServices{m_unit,
                                 m_calibration,
                                 m_typeLibrary,
                                 *boardSampling,
                                 *referencePlanes,
                                 older_paste_scales(),
                                 info != nullptr ? info->GetFrameStore() : nullptr,
                                 nullptr};
}

bool EngineReferencePlanesForPlan::IsBareBoardTraining()
{
    const RefPlaneManager* planes = TheRefPlaneManager();
    return planes != nullptr && planes->InBareBoardTraining();
}
