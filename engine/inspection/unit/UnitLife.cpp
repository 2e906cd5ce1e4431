// The unit's life: Initialise with its configuration, the unit log, Abort
// and Release, and the unit's global objects.

#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/frame/log/FileLog.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/CalibratedCoordinateSystemOracle.h"
#include "engine/inspection/CoordinateSystemOracle.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControl.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/inspection/unit/PlanAcquisitionAdapter.h"
#include "engine/inspection/unit/UnitCameraGeometry.h"
#include "engine/inspection/unit/UnitConfiguration.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/results/InspectionResults.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <mutex>

// Brings the inspection unit up from its configuration, stops a running inspection and takes the
// unit down again. Initialise makes the oracle table, results and ready queue first, because the
// acquisition and inspection parts made after them are handed the queue, and inspection also the
// results. active_ marks a unit that may hold something to release, initialised_ one that came up
// completely, so Release can clean up after an Initialise that failed midway. Release aborts
// first, then frees the inspection and acquisition parts before the queue and results they use.
std::atomic<int> theExtraDeveloperParms{0};

namespace
{

constexpr const char* kStem = "InspectionUnit";
constexpr int kLaser1Output = 7;
constexpr int kLaser2Output = 8;

// The oracle table: made by the first Initialise, freed by Release. Only the
// unit's request thread changes it.
std::unique_ptr<std::array<CoordinateSystemOracle*, 2>>& OracleTable()
{
    // A function-local static is made on first use, so the table can be asked for during the
    // start-up of other globals.
    static std::unique_ptr<std::array<CoordinateSystemOracle*, 2>> table;
    return table;
}

void DeleteOracleTable()
{
    auto& table = OracleTable();
    if (!table)
        return;
    // The table owns its oracles as raw pointers, so whatever is put in a slot must come from new.
    // A null slot is harmless, since delete ignores null.
    for (CoordinateSystemOracle*& oracle : *table)
    {
        delete oracle;
        oracle = nullptr;
    }
    table.reset();
}

} // namespace

// Null until an active Initialise has made the table and again after Release. Slot 1 starts as
// null, so callers check the slot as well as the table.
std::array<CoordinateSystemOracle*, 2>* theCoordinateSystemOracles()
{
    return OracleTable().get();
}

CoordinateSystemOracle& theCalibratedOracle()
{
    // Made on the first call and kept until the program ends. It is not in the oracle table, so
    // Release leaves it alone.
    static CalibratedCoordinateSystemOracle oracle(0, 0, 1);
    return oracle;
}

PlanGeneratorServices InspectionUnit::PlanServices()
{
    // The values are matched by position, so their order must follow the members of
    // PlanGeneratorServices. The generator is given the unit itself first; the unit owns the
    // generator and frees it in Release.
    return PlanGeneratorServices{*this,
                                 services_.planCalibration,
                                 services_.planTypes,
                                 services_.boardSampling,
                                 services_.referencePlanes,
                                 services_.scales,
                                 services_.frameStore,
                                 services_.eventPump};
}

bool InspectionUnit::Initialise(ConfigSectionPtr section)
{
    // Both sections are taken before the initialised_ check. A second call therefore returns false
    // but still replaces the section that ReinitialiseAcquisition reads.
    acquisitionSection_ = section ? section->GetSection("Acquisition") : nullptr;
    ownSection_ = section;
    if (initialised_)
        return false;
    OpenInspectionUnitLog(section);
    ReadDeveloperParms(section);

    const UnitConfiguration settings = ReadUnitConfiguration(section);
    if (!settings.active)
    {
        // An inactive unit counts as success, not failure. initialised_ stays false, so a later
        // call with an active section goes through the whole set-up, and Abort and Release return
        // false until then.
        UnitLogInfo(kStem, "Active flag is set to false, not Initialising InspectionUnit");
        active_ = false;
        CloseInspectionUnitLog();
        return true;
    }
    if (settings.forcedHome)
        unit_older_code_link().EnableForcedHome();
    // Set before the first step that can fail: Release does nothing while active_ is false, and
    // would otherwise leave a half-built unit in place.
    active_ = true;
    UnitLogInfo(kStem, "Initialising InspectionUnit");
    UnitLogInfo(kStem, "Creating CoordinateSystemOracle");
    // A table still here means an earlier Initialise got past this point without completing.
    // Release must run before the next attempt, as it is what frees the table.
    if (OracleTable())
        return false;
    OracleTable() = std::make_unique<std::array<CoordinateSystemOracle*, 2>>();
    (*OracleTable())[0] = new CoordinateSystemOracle();
    (*OracleTable())[1] = nullptr;

    results_ = std::make_unique<CInspectionResults>();
    results_->Clear();

    // Acquisition and inspection are both given a raw pointer to this queue, so it must exist
    // before them and outlive them.
    readyQueue_ = std::make_unique<ReadyQueue>();
    if (!readyQueue_->Initialise())
    {
        UnitLogError(kStem, "Could NOT Initialise the ReadyQueue");
        return false;
    }

    // Without a section the members keep the values they had; the settings read from a null
    // section are not copied over them.
    if (section)
    {
        configuredUseCameraViewRepresentation_ = settings.useCameraViewRepresentation;
        useCameraViewRepresentation_ = settings.useCameraViewRepresentation;
        configuredApplyCamViewToROI_ = settings.applyCamViewToROI;
        applyCamViewToROI_ = settings.applyCamViewToROI;
        // The priority page shows (and a save writes) what the file holds
        // before any paste measure has read it.
        if (ConfigSectionPtr priority = section->GetSection("Inspection/DefectPriority");
            priority && priority->IsValid())
            ApplyDefectPrioritySettings(ReadDefectPrioritySettings(priority));
    }

    // A factory in the services takes the place of the standard acquisition control when one is
    // set.
    acquisitionControl_ = services_.makeAcquisitionControl ? services_.makeAcquisitionControl()
                                                           : std::make_unique<AcquisitionControl>();
    // The adapter refers to the acquisition control, so it is made after it and freed before it in
    // Release.
    planAcquisition_ = std::make_unique<PlanAcquisitionAdapter>(*acquisitionControl_);
    if (!acquisitionControl_->Initialise(acquisitionSection_, this, readyQueue_.get()))
    {
        UnitLogError(kStem, "Could NOT Initialise the AcquisitionControl Subsystem");
        return false;
    }
    cameraGeometry_ = std::make_unique<UnitCameraGeometry>(*acquisitionControl_);
    // The result of the installation is kept so that Release can uninstall the geometry before it
    // frees the object.
    cameraGeometryInstalled_ = install_board_camera_geometry(*cameraGeometry_);

    inspectionControl_ = std::make_unique<InspectionControl>(inspectorServices_);
    if (!inspectionControl_->Initialise(section, 1, readyQueue_.get(), results_.get()))
    {
        UnitLogError(kStem, "Could NOT Initialise the Inspection Subsystem");
        return false;
    }

    planGenerator_ = std::make_unique<QM72InspPlanGenerator>(PlanServices());
    if (!planGenerator_->Initialise(section))
    {
        UnitLogError(kStem, "Could NOT Initialise the InspectionPlanGenerator");
        return false;
    }

    // Copied only once every part has initialised: after a failure above, these members still hold
    // their former values.
    if (section)
    {
        padExtraPercentX_ = settings.padExtraPercentX;
        padExtraPercentY_ = settings.padExtraPercentY;
        padBorderX_ = settings.padBorderX;
        padBorderY_ = settings.padBorderY;
        maxSearchArea_ = settings.maxSearchArea;
        minSearchArea_ = settings.minSearchArea;
        useExtraImageDataForBridging_ = settings.useExtraImageDataForBridging;
        scanWidthReductionLeft_ = settings.scanWidthReductionLeft;
        scanWidthReductionRight_ = settings.scanWidthReductionRight;
    }
    // Last on purpose, so that a false return at any step above leaves the unit active but not
    // initialised.
    initialised_ = true;
    return true;
}

void InspectionUnit::ReinitialiseAcquisition()
{
    // Reads the methods again from the section kept by the latest Initialise call. Does nothing
    // before the acquisition control exists.
    if (acquisitionControl_)
        acquisitionControl_->InitialiseMethods(acquisitionSection_);
}

bool InspectionUnit::OpenInspectionUnitLog(const ConfigSectionPtr& section)
{
    const std::optional<std::string> path = ActiveUnitLogPath(section);
    if (!path)
        return false;
    // An open log is closed first, so a repeated Initialise can move to another path. The log's
    // own Close() comes before the stream's close(), and Open() below runs only after the file has
    // opened.
    if (theInspectionUnitLog.is_open())
    {
        theInspectionUnitLog.Close();
        theInspectionUnitLog.close();
    }
    // Append mode keeps what earlier runs wrote to the same file.
    theInspectionUnitLog.open(kyv::paths::ToNative(*path), std::ios_base::out | std::ios_base::app);
    if (!theInspectionUnitLog.is_open())
        return false;
    theInspectionUnitLog.Open();
    return true;
}

void InspectionUnit::ReadDeveloperParms(const ConfigSectionPtr& section)
{
    const ConfigSectionPtr developer =
        section ? section->GetSection("ExtraDeveloperParms") : nullptr;
    // The flag is only raised here; a section that is missing or not active leaves an earlier 1 in
    // place.
    if (developer && developer->GetBoolValue("Active", false))
        theExtraDeveloperParms = 1;
}

bool InspectionUnit::CloseInspectionUnitLog()
{
    if (theInspectionUnitLog.is_open())
    {
        theInspectionUnitLog.Close();
        theInspectionUnitLog.close();
    }
    return true;
}

bool InspectionUnit::Abort(int inspectionArg, int acquisitionArg)
{
    // Active, not only initialised: an Initialise that stopped part-way has
    // sub-objects to stop and release.
    if (!active_)
        return false;
    // With no inspection running there is nothing to stop, and that is a success; the lasers, the
    // Z axis and aborted_ are then left untouched.
    if (!inspectionControl_ || !inspectionControl_->IsInspecting())
        return true;
    UnitLogInfo(kStem, "Aborting Inspection");
    // Before the acquisition ends: the run wakes as soon as it does and
    // reads this to tell an aborted run from one that could not run.
    aborted_ = true;
    if (acquisitionControl_)
        acquisitionControl_->Abort(acquisitionArg != 0);
    inspectionControl_->AbortInspection(inspectionArg != 0);
    if (readyQueue_)
        readyQueue_->SetActive(false);
    if (frameStore_ != nullptr)
    {
        // The 2D time is restored first and then applied.
        frameStore_->RestoreIntegrationTime2D();
        frameStore_->ApplyIntegrationTime();
    }
    if (CGlobalInfo* info = TheGlobalInfo(); info != nullptr && info->GetMachineIO() != nullptr)
    {
        info->GetMachineIO()->SetOutput(kLaser1Output, true);
        info->GetMachineIO()->SetOutput(kLaser2Output, true);
    }
    if (acquisitionControl_)
        acquisitionControl_->MoveZ();
    return true;
}

bool InspectionUnit::Abort(bool noWait, bool acquisition)
{
    // Two bool arguments choose this overload and two ints the other: Abort(true, false) becomes
    // Abort(1, 0). A call mixing the two types is ambiguous and does not compile.
    return Abort(noWait ? 1 : 0, acquisition ? 1 : 0);
}

void InspectionUnit::AbortInspection()
{
    // Too many failed locations: stop without waiting for the inspectors,
    // which are the callers.
    Abort(1, 0);
}

bool InspectionUnit::ScanSave() const
{
    if (!acquisitionControl_)
        return false;
    // The save type and count are required by the call but dropped here; only the yes or no is
    // passed on.
    int saveType = 0;
    int count = 0;
    return acquisitionControl_->GetScanSave(saveType, count);
}

bool InspectionUnit::Release()
{
    if (!active_)
        return false;
    UnitLogInfo(kStem, "Releasing InspectionUnit");
    // Both arguments are 0, so unlike AbortInspection this does not ask for a stop without
    // waiting. The parts it stops are freed right below.
    Abort(0, 0);
    if (inspectionControl_)
    {
        inspectionControl_->Release();
        inspectionControl_.reset();
    }
    // Uninstalled before the geometry is freed, and the geometry before the acquisition control it
    // refers to, so nothing installed points at a dead object.
    cameraGeometryInstalled_.Uninstall();
    cameraGeometry_.reset();
    if (acquisitionControl_)
    {
        acquisitionControl_->Release();
        planAcquisition_.reset();
        acquisitionControl_.reset();
    }
    if (readyQueue_)
    {
        readyQueue_->Release();
        readyQueue_.reset();
    }
    // The inspection control was given a pointer to the results, so they go only after it.
    results_.reset();
    ClearPanelPlans();
    if (planGenerator_)
    {
        planGenerator_->Release();
        planGenerator_.reset();
    }
    boardSource_.reset();
    board_.reset();
    ClearPanelPlans();
    DeleteOracleTable();
    CloseInspectionUnitLog();
    // With both flags down, a second Release returns false and a new Initialise may start from the
    // beginning.
    initialised_ = false;
    active_ = false;
    return true;
}
