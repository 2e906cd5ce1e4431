// The inspection runs: one plan (RunInspection), one panel with the product
// generator or a caller's generator (with the calibration-plate modes), and
// one location by name.

#include "engine/inspection/unit/InspectionUnit.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardInfo.h"
#include "engine/board/PanelRunPlanning.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionControlBase.h"
#include "engine/inspection/control/InspectionControl.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"
#include "engine/lighting/device/LightingControllerIO.h"
#include "engine/results/ResultsSummary.h"

using kyv::inspection::RunOutcome;

namespace
{

constexpr const char* kStem = "InspectionUnit";

// True only when every registry step succeeds and the text is exactly "True"; a missing key,
// "true" or "1" all count as off.
bool UpdateErrorListDuringInspection()
{
    CRegistryKey key;
    std::string value;
    return key.Connect(HKEY_LOCAL_MACHINE) &&
           key.Open(MakeRegistryKeyPath("KT-4\\GUISettings").c_str(), KEY_READ) &&
           key.GetStringValue("UpdateErrorListDuringInspection", value) && value == "True";
}

void ResetLightsOfQmController()
{
    if (LightingController_IO* lighting = TheLightingControllerIO();
        lighting != nullptr && lighting->GetLightingControllerType() == "LQC410")
        lighting->SetLightingRingsAndLasersForQM(true);
}

// Restores the window of interest the run found.
class WindowOfInterestScope
{
public:
    explicit WindowOfInterestScope(CBaseFS* store) : store_(store)
    {
        // Without a store the window stays 0, 0 and the destructor restores nothing.
        if (store_ != nullptr)
            store_->GetWOI(start_, height_);
    }
    ~WindowOfInterestScope()
    {
        if (store_ != nullptr)
            store_->SetWOI(start_, height_);
    }
    // A copy would set the window a second time when it is destroyed.
    WindowOfInterestScope(const WindowOfInterestScope&) = delete;
    WindowOfInterestScope& operator=(const WindowOfInterestScope&) = delete;
    int Start() const { return start_; }
    int Height() const { return height_; }

private:
    CBaseFS* store_;
    int start_ = 0;
    int height_ = 0;
};

} // namespace

bool InspectionUnit::IsOffLine() const
{
    return RunsAsOffLineStation();
}

// Holds runGate_ until the inspectors have finished, so runs follow one another and
// InspectSavedImages, which only tries the gate, turns its images away meanwhile. A caller may
// free `plan` once this returns.
RunOutcome InspectionUnit::RunInspection(AcquisitionPlan* plan, int mode)
{
    const std::lock_guard gate(runGate_);
    // Cleared only after the gate is held, so that a run still in progress keeps its own flag.
    aborted_ = false;
    UnitLogInfo(kStem, "Starting to inspect InspectionPlan");
    if (plan == nullptr || !readyQueue_ || !inspectionControl_ || !acquisitionControl_)
        return RunOutcome::NotRun;
    // Taken before the speed fit, which may shrink the window: the fit is given these values as
    // the ones to go back to, and every return below restores them.
    const WindowOfInterestScope window(frameStore_);
    AcquisitionPoint* first = plan->GetPoint(0);
    // The test for `first` guards the reads of its speed and resolution; a plan without points
    // falls through to the error below. A fit that had to change the speed or the resolution
    // refuses the run before the queue is touched.
    if (!IsOffLine() && first != nullptr &&
        !FitSpeedToCamera(first->Speed, first->YResolution, window.Start(), window.Height()))
        return RunOutcome::NotRun;
    if (first == nullptr)
    {
        UnitLogError(kStem, "No AcquisitionPoints in AcquisitionPlan, aborting");
        return RunOutcome::NotRun;
    }
    const bool updateErrorList = UpdateErrorListDuringInspection();
    // The queue is emptied and opened first, then the inspectors start, and only then does the
    // acquisition begin to supply them.
    readyQueue_->Reset();
    readyQueue_->SetActive(true);
    // A later panel of a board inspected panel by panel counts on in the
    // results summary that the board's first panel began (and the last run
    // held); like a location list, its acquisition does not reset it.
    if (runContinuesBoard_)
        services_.resultsSummary.Resume();
    inspectionControl_->StartInspection(board_.get(), plan, mode, updateErrorList);
    if (!acquisitionControl_->Acquire(plan, singleLocationInspection_ || runContinuesBoard_))
    {
        UnitLogError(kStem, "StartAcquire Failed!");
        inspectionControl_->AbortInspection(true);
        // The acquisition ends the stream also when it fails, so the drained
        // run ends; waiting for it keeps its plan and board in use no longer
        // than the run, and the next run can start.
        inspectionControl_->WaitForInspectionEnd(-1);
        ResetLightsOfQmController();
        // An abort ends the acquisition early too.
        return aborted_ ? RunOutcome::Aborted : RunOutcome::NotRun;
    }
    inspectionControl_->WaitForInspectionEnd(-1);
    // Read after the run, since the save settings decide both whether the panel setup is saved and
    // what is left for later runs.
    int saveType = 0;
    int count = 0;
    const bool saving = acquisitionControl_->GetScanSave(saveType, count);
    if (saving && saveType == 0)
        SavePanelSetup();
    // Each run that gets this far uses up one of the count, so 3 becomes 2. Runs that returned
    // earlier leave it alone; an aborted run whose acquisition succeeded is still counted and its
    // summary sent.
    acquisitionControl_->SetScanSave(true, saveType, count - 1);
    services_.resultsSummary.Send();
    UnitLogInfo(kStem, "Inspection run is finished");
    ConsolePrintf("\n\n Inspection Is Finished...\n");
    ResetLightsOfQmController();
    if (board_)
        lastBoardName_ = board_->Name;
    return aborted_ ? RunOutcome::Aborted : RunOutcome::Completed;
}

RunOutcome InspectionUnit::InspectBoard(int panel, int mode)
{
    if (!IsReady())
        return RunOutcome::NotRun;
    return PlanAndRunPanel(*planGenerator_, true, panel, mode);
}

RunOutcome InspectionUnit::InspectWithGenerator(InspectionPlanGenerator* generator, int panel,
                                                int mode)
{
    if (generator == nullptr)
        return RunOutcome::NotRun;
    generator->Initialise(ownSection_);
    if (!IsReady())
        return RunOutcome::NotRun;
    return PlanAndRunPanel(*generator, false, panel, mode);
}

// Makes the plans of one panel and runs them, for each calibration mode in turn. The product
// generator's plan is made once a mode and run `reps` times; a caller's generator makes a new plan
// for each repetition. A board with CaTypes then gets `reps` further plans with the generator's
// flag set. With 3 repetitions that is 3 + 3 = 6 runs a mode.
RunOutcome InspectionUnit::PlanAndRunPanel(InspectionPlanGenerator& generator,
                                           bool productGenerator, int panel, int mode)
{
    MakePanelCurrent(panel);
    // The saved settings may reload the board: its locations are listed
    // after that.
    if (productGenerator && IsOffLine())
        RestorePanelSettings();
    if (!board_)
        return RunOutcome::NotRun;
    // Shares ownership for the whole call, because ownPanel refers to the board and is destroyed
    // before this pointer, even if board_ has been replaced by then.
    const std::shared_ptr<BoardInfo> board = board_;
    const PanelRunPlanning ownPanel(*board);
    // On a board with 4 panel runs, panel 0 starts the results summary and panels 1 to 3 continue
    // it.
    runContinuesBoard_ = board->InspectionPanelRuns() > 1 && panel > 0;
    // Clears the flag on every way out, including the early NotRun returns; left set, a later run
    // of a single location would resume the summary too.
    struct EndOfPanel
    {
        bool& continues;
        ~EndOfPanel() { continues = false; }
    } const endOfPanel{runContinuesBoard_};
    // The entries point to locations of the board and serve every plan made below, so the board's
    // locations must not be rebuilt while the loop runs.
    std::vector<Location*> list;
    ReadInclusionList(list, *board_, panel);

    UnitPlateCalibrationLink& plate = unit_plate_calibration_link();
    const int reps = board_->CaTypes ? PrepareCalibrationPlateRuns() : 1;
    const bool threeModes = plate.ThreeModes();
    const int modes = threeModes ? kCalibrationModes : 1;
    RunOutcome outcome = RunOutcome::Completed;
    // A plan is kept in the cache when the panel has none; any other is
    // freed once its runs are over.
    const auto runPlan = [&](std::unique_ptr<AcquisitionPlan> plan, int times)
    {
        // Taken before the move, which leaves `plan` empty. When the panel already has a cached
        // plan, `plan` keeps ownership and lasts until the repetitions are over.
        AcquisitionPlan* running = plan.get();
        if (panelPlans_.find(panel) == panelPlans_.end())
            panelPlans_[panel] = std::move(plan);
        for (int r = 0; r < times; ++r)
            outcome = Worse(outcome, RunInspection(running, mode));
    };
    for (int m = 0; m < modes; ++m)
    {
        // Set before the plan is generated, so that planning and runs both take place in mode m.
        if (threeModes)
            plate.SetCurrentMode(m);
        if (productGenerator)
        {
            std::unique_ptr<AcquisitionPlan> plan(generator.GeneratePlan(
                board_.get(), list, planAcquisition_.get(), false, planFilter_));
            // A plan that cannot be made ends the whole call with NotRun, whatever earlier runs
            // returned.
            if (!plan)
                return RunOutcome::NotRun;
            // Read before the runs, because each finished run lowers the count in RunInspection.
            int saveType = 0;
            int count = 0;
            const bool saving = acquisitionControl_->GetScanSave(saveType, count);
            SavePlanFile(plan.get(), saveType, count, panel);
            if (IsOffLine())
                CheckSavedPlan(plan.get());
            if (saving && saveType == 0)
            {
                AppendLaserNominalYToPanelLog();
                AppendReferencePlaneToPanelLog();
            }
            // Hands the plan over, so saving and checking its file must come first.
            runPlan(std::move(plan), reps);
        }
        else
        {
            for (int r = 0; r < reps; ++r)
            {
                std::unique_ptr<AcquisitionPlan> plan(generator.GeneratePlan(
                    board_.get(), list, planAcquisition_.get(), false, planFilter_));
                if (!plan)
                    return RunOutcome::NotRun;
                runPlan(std::move(plan), 1);
            }
        }
        if (board_->CaTypes)
        {
            for (int r = 0; r < reps; ++r)
            {
                std::unique_ptr<AcquisitionPlan> plan(
                    generator.GeneratePlan(board_.get(), list, planAcquisition_.get(), true, ""));
                if (!plan)
                    return RunOutcome::NotRun;
                runPlan(std::move(plan), 1);
            }
            // The repetitions of mode m are over and the next mode has not begun, so the
            // calibration still holds this mode's result.
            RecordPlateOutcome(m);
        }
        // Index 2 is reached only with three modes, so a single-mode run records its outcome but
        // reports nothing.
        if (m == 2 && productGenerator)
            ReportCalibrationPlate();
    }
    return outcome;
}

// The plan made here is dropped on return; the result says only whether the board's current
// settings yield one.
bool InspectionUnit::GenerateCurrentPanelPlan()
{
    if (!board_ || !planGenerator_ || !planAcquisition_)
        return false;
    // Text that is not a number reads as 0, and a number outside the panels falls back to 0: with
    // 4 panels "3" stays and "4" becomes 0.
    int panel = std::atoi(board_->CurrentPanelName.c_str());
    if (panel < 0 || panel >= static_cast<int>(board_->Panels.size()))
        panel = 0;
    std::vector<Location*> list;
    ReadInclusionList(list, *board_, panel);
    const std::unique_ptr<AcquisitionPlan> plan(
        planGenerator_->GeneratePlan(board_.get(), list, planAcquisition_.get(), false, ""));
    // The generator marks the current panel's plan current; a cached plan
    // of the old settings must not then be taken for it.
    ClearPanelPlans();
    return plan != nullptr;
}

// The cache keeps ownership: the pointer is good only until the plans are cleared or Inspect
// replaces this panel's plan. Null when nothing is cached.
const AcquisitionPlan* InspectionUnit::CachedPanelPlan(int panel) const
{
    const auto cached = panelPlans_.find(panel);
    return cached != panelPlans_.end() ? cached->second.get() : nullptr;
}

// Returns true only when the run was aborted. A completed run, a refused one, an unknown name and
// a failed plan all give false, so the result must not be read as success.
bool InspectionUnit::Inspect(const std::string& locationName, int mode)
{
    if (!IsReady())
        return false;
    // RunInspection reads this flag to leave the results summary unreset. It is cleared by hand on
    // each path below, so a new return needs the same line.
    singleLocationInspection_ = true;
    UnitLogInfo(kStem, "InspectionUnit, Starting to Inspect " + locationName);
    Location* location = nullptr;
    // The whole name must match, and the first of several equal names is taken.
    for (Location& candidate : board_->Locations)
        if (candidate.name == locationName)
        {
            location = &candidate;
            break;
        }
    if (location == nullptr)
    {
        UnitLogError(kStem, "Could not find " + locationName);
        singleLocationInspection_ = false;
        return false;
    }
    Panel* panel = location->GetContainingPanel();
    int n = 0;
    if (panel != nullptr)
        n = std::atoi(panel->Name.c_str());
    if (n < 0 || n > static_cast<int>(board_->Panels.size()))
        n = 0;
    board_->CurrentPanelName = std::to_string(n);
    unit_older_code_link().SetLegacyPanelTransform(n);

    // The cached plan is used again only if it exists, the location has a panel and that panel's
    // plan is not out of date. Otherwise it is erased before planning, so that a failed attempt
    // leaves no old plan to be picked up below.
    auto cached = panelPlans_.find(n);
    if (cached == panelPlans_.end() || !cached->second || panel == nullptr || panel->PlanOutOfDate)
    {
        if (cached != panelPlans_.end())
            panelPlans_.erase(cached);
        std::vector<Location*> list;
        ReadInclusionList(list, *board_, n);
        std::unique_ptr<AcquisitionPlan> plan(
            planGenerator_->GeneratePlan(board_.get(), list, planAcquisition_.get(), false, ""));
        if (plan)
            panelPlans_[n] = std::move(plan);
        if (CGlobalInfo* info = TheGlobalInfo())
            info->SetInspectAllRunning(false);
    }
    // Counting first avoids the empty entry that operator[] would add for a panel without a plan.
    AcquisitionPlan* whole = panelPlans_.count(n) != 0 ? panelPlans_[n].get() : nullptr;
    // Cut from the whole panel's plan, which stays cached for the next location of the panel. A
    // missing whole plan and a failed cut both end in the error below.
    std::unique_ptr<AcquisitionPlan> sub(
        whole != nullptr ? planGenerator_->MakeSingleLocationPlan(whole, {location}) : nullptr);
    if (!sub)
    {
        UnitLogError(kStem, "error generating InspctionPlan");
        singleLocationInspection_ = false;
        return false;
    }
    const bool aborted = RunInspection(sub.get(), mode) == RunOutcome::Aborted;
    // RunInspection has waited for the inspectors, so nothing in the run still needs the plan.
    sub.reset();
    singleLocationInspection_ = false;
    return aborted;
}
