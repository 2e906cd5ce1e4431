/*
 * Ties the unit's service bundles together when it is built and then answers questions about its
 * state from other threads and subsystems. The methods here start no run: they read or set a
 * member, or pass the question to a sub-object. Sub-objects are handed out as plain pointers that
 * the unit goes on owning, and they are null while the unit holds none. Several interfaces ask for
 * the same thing under different names, so one member often stands behind two or more getters.
 */
#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/inspection/CoordinateSystemOracle.h"
#include "engine/inspection/InspectionUnitAccess.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/inspection/unit/PlanAcquisitionAdapter.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/results/InspectionResults.h"

// The parameter is moved from first, so what follows reads services_ instead. The order of the
// members matters: the inspectors' bundle takes in the paste bundle, and unitInstalled_ is
// declared last. The unit is thus installed once its other members exist, and being destroyed
// first, the installation goes before them.
InspectionUnit::InspectionUnit(InspectionUnitServices services)
    : services_(std::move(services)), frameStore_(services_.frameStore),
      display_(services_.display),
      pasteServices_{services_.heightCalibration, services_.areaCalibration, *this,
                     services_.resultsSummary,    services_.pasteTypes,      services_.scales,
                     services_.pasCorrection,     services_.pasteDisplay},
      inspectorServices_{pasteServices_,         services_.store,   services_.inspectorTypes, *this,
                         services_.calibrations, services_.display, services_.frameStore},
      unitInstalled_(install_inspection_unit(*this))
{
    // The height calibration's result screen goes to the paste display.
    if (services_.pasteDisplay != nullptr)
        services_.heightCalibration.SetDisplay(services_.pasteDisplay);
}

// Defined here and not in the header, where the classes held by unique_ptr are only declared:
// deleting them needs their full definitions.
InspectionUnit::~InspectionUnit() = default;

// ---- small slots -------------------------------------------------------------

bool InspectionUnit::IsInitialised()
{
    // Tells whether the unit is active, which is not the same as initialised_; IsReady checks that
    // flag and the sub-objects.
    return active_;
}

int InspectionUnit::GetPadExtraPercentX()
{
    return padExtraPercentX_;
}

int InspectionUnit::GetPadExtraPercentY()
{
    return padExtraPercentY_;
}

BoardInfo* InspectionUnit::GetBoardInfo()
{
    // The pointer holds no share of the board. Whoever keeps results that point into it should
    // take SharedBoardInfo instead.
    return board_.get();
}

bool InspectionUnit::GetInspectionStatus()
{
    return inspectionControl_ != nullptr && inspectionControl_->IsInspecting();
}

int InspectionUnit::GetMaxSearchArea()
{
    return maxSearchArea_;
}

int InspectionUnit::GetMinSearchArea()
{
    return minSearchArea_;
}

const std::string& InspectionUnit::GetLastBoardName()
{
    return lastBoardName_;
}

ReadyQueue* InspectionUnit::GetReadyQueue()
{
    return readyQueue_.get();
}

int InspectionUnit::GetMaxErrorsForDisplay()
{
    // Without an inspection control the answer is kNoErrorLimit, which is 100, not 0.
    if (inspectionControl_ == nullptr)
        return kNoErrorLimit;
    return static_cast<int>(inspectionControl_->GetNumErrorsToDisplay());
}

AcquisitionControlBase* InspectionUnit::GetAcquisitionControl()
{
    return acquisitionControl_.get();
}

InspectionControl* InspectionUnit::GetInspectionControl()
{
    return inspectionControl_.get();
}

QM72InspPlanGenerator* InspectionUnit::GetPlanGenerator()
{
    return planGenerator_.get();
}

// Two interfaces declare this question, one const and one not; both versions must give the same
// answer.
bool InspectionUnit::IsDeviceTypeInspection() const
{
    return singleLocationInspection_;
}

bool InspectionUnit::IsDeviceTypeInspection()
{
    return singleLocationInspection_;
}

bool InspectionUnit::GetUseCameraViewRepresentation()
{
    // The value in force now, which the setter can change; the configured value is kept in a
    // member of its own and isn't touched by it.
    return useCameraViewRepresentation_;
}

void InspectionUnit::SetUseCameraViewRepresentation(bool on)
{
    useCameraViewRepresentation_ = on;
}

bool InspectionUnit::GetApplyCamViewToROI()
{
    return applyCamViewToROI_;
}

void InspectionUnit::SetApplyCamViewToROI(bool on)
{
    applyCamViewToROI_ = on;
}

void InspectionUnit::SetPlanFilterName(const std::string& filter)
{
    planFilter_ = filter;
}

bool InspectionUnit::GetConfiguredUseCameraViewRepresentation()
{
    return configuredUseCameraViewRepresentation_;
}

bool InspectionUnit::GetConfiguredApplyCamViewToROI()
{
    return configuredApplyCamViewToROI_;
}

void InspectionUnit::SetAlterWOIForSpeed(bool on)
{
    alterWOIForSpeed_ = on;
}

void InspectionUnit::SetAlterResForSpeed(bool on)
{
    alterResForSpeed_ = on;
}

bool InspectionUnit::GetAlterWOIForSpeed()
{
    return alterWOIForSpeed_;
}

bool InspectionUnit::GetAlterResForSpeed()
{
    return alterResForSpeed_;
}

int InspectionUnit::GetDefectPriority(int position) const
{
    return priority_.Get(position);
}

void InspectionUnit::SetDefectPriority(int rank, int category)
{
    priority_.Set(rank, category);
}

void InspectionUnit::SetApplyDefectPriority(bool apply)
{
    priority_.SetApply(apply);
}

bool InspectionUnit::GetApplyDefectPriority() const
{
    return priority_.GetApply();
}

// True stands for an aborted run, so it must not be read as success.
bool InspectionUnit::GetRunResult()
{
    return aborted_;
}

void InspectionUnit::SetAnchorYStartOffset(int offset)
{
    anchorYStartOffset_ = offset;
}

int InspectionUnit::GetAnchorYStartOffset()
{
    return anchorYStartOffset_;
}

void InspectionUnit::SetPanelFlag(bool on)
{
    panelFlag_ = on;
}

bool InspectionUnit::GetPanelFlag()
{
    return panelFlag_;
}

// Asks more than IsInitialised: the board and the sub-objects must exist too. It looks at
// initialised_ and not at active_.
bool InspectionUnit::IsReady()
{
    return initialised_ && board_ && results_ && readyQueue_ && inspectionControl_ &&
           acquisitionControl_ && planGenerator_;
}

// ---- what the subsystems around the unit ask ----------------------------------

bool InspectionUnit::IsInspectionUnitActive() const
{
    return active_;
}

// Holds a value even when both flags are off; an empty optional doesn't come from here.
std::optional<CameraViewSettings> InspectionUnit::CameraView() const
{
    return CameraViewSettings{useCameraViewRepresentation_, applyCamViewToROI_};
}

bool InspectionUnit::IsBareBoardTraining() const
{
    return services_.referencePlanes.IsBareBoardTraining();
}

bool InspectionUnit::IsBareBoardTraining()
{
    return services_.referencePlanes.IsBareBoardTraining();
}

// No board gives an empty optional, which differs from a board whose name is empty. The scan
// saving treats both as an empty name.
std::optional<std::string> InspectionUnit::BoardName()
{
    if (!board_)
        return std::nullopt;
    return board_->Name;
}

std::optional<std::string> InspectionUnit::CurrentPanel()
{
    if (!board_)
        return std::nullopt;
    return board_->CurrentPanelName;
}

CameraViewSettings InspectionUnit::GetCameraView()
{
    return CameraViewSettings{useCameraViewRepresentation_, applyCamViewToROI_};
}

// The scan end margin and the anchor's Y start offset are one value: setting the offset to 500
// makes the surface references work with a margin of 500 microns.
int InspectionUnit::GetScanEndMargin()
{
    return anchorYStartOffset_;
}

bool InspectionUnit::IsPanelBoard()
{
    // Also decides whether saved scans carry the panel number in their names.
    return panelFlag_;
}

CoordinateSystemOracle* InspectionUnit::GetOracle()
{
    std::array<CoordinateSystemOracle*, 2>* oracles = theCoordinateSystemOracles();
    // The table itself can be null, so it is checked before entry 0 is read.
    return oracles != nullptr ? (*oracles)[0] : nullptr;
}

bool InspectionUnit::GetGlobalUseCameraViewRepresentation()
{
    // "Global" here is the configured value, not the one that SetUseCameraViewRepresentation
    // changes.
    return configuredUseCameraViewRepresentation_;
}

bool InspectionUnit::GetGlobalApplyCamViewToROI()
{
    return configuredApplyCamViewToROI_;
}

InspectionUnit* theInspectionUnit()
{
    return GetInspectionUnit();
}

// Null covers two cases, no unit at all and a unit that isn't active, so callers need a single
// check.
InspectionUnit* theInitialisedInspectionUnit()
{
    InspectionUnit* unit = theInspectionUnit();
    return unit != nullptr && unit->IsInitialised() ? unit : nullptr;
}
