/*
 * Drives several inspectors through one shared InspectionRun: the first inspector prepares, awaits
 * and aborts the run for all, while threads are started one by one. Initialise comes first, then
 * StartInspection, then a wait or an abort before the next start. runActive_ is the control's own
 * view of the run and can stay true after the last thread has left, until a wait, an abort or
 * Release notices the end.
 */
#include "engine/inspection/control/InspectionControl.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/frame/config/InspUnitConfigSettings.h"

namespace
{

constexpr const char* kStem = "InspectionControl";

} // namespace

InspectionControl::InspectionControl(InspectorServices& services) : services_(services) {}

InspectionControl::~InspectionControl()
{
    if (initialised_)
        Release();
}

// Each inspector cancels the run if its thread is still going and joins that thread, so no thread
// is left when the list is cleared and the run is dropped. Afterwards Initialise is accepted
// again.
bool InspectionControl::Release()
{
    if (!initialised_)
        return false;
    UnitLogInfo(kStem, "Releasing InspectionControl");
    for (const std::unique_ptr<ActiveInspector>& inspector : inspectors_)
        inspector->Release();
    inspectors_.clear();
    run_.reset();
    runActive_ = false;
    initialised_ = false;
    return true;
}

bool InspectionControl::Initialise(const ConfigSectionPtr& unitSection, int count,
                                   ReadyQueue* queue, CInspectionResults* results)
{
    if (initialised_)
        return false;
    UnitLogInfo(kStem, "Initialising InspectionControl");
    queue_ = queue;
    results_ = results;
    if (queue_ == nullptr || results_ == nullptr)
        return false;
    // Set anew so that a second Initialise does not inherit an earlier choice; only the text
    // "Images" selects 1. The other settings keep their present values when the section is
    // missing.
    displayType_ = 2;
    if (unitSection && unitSection->IsValid())
    {
        const ConfigSectionPtr inspection = unitSection->GetSection("Inspection");
        if (inspection && inspection->IsValid())
        {
            const InspectionSettings s = ReadInspectionSettings(inspection);
            inspectorSleep_ = s.inspectorSleep;
            sleepFrequency_ = s.sleepFrequency;
            numErrorsToDisplay_ = static_cast<unsigned>(s.numErrorsToDisplay);
            if (s.displayType == "Images")
                displayType_ = 1;
            operatorCanViewImages_ = s.operatorCanViewImages;
        }
    }
    inspectors_.clear();
    // A negative count converted to size_t would be a huge reservation and throw. With -1 nothing
    // is reserved and the loop below makes no inspector.
    inspectors_.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    UnitLogInfo(kStem,
                "System is Configured with " + std::to_string(count) + " ActiveInspector(s)");
    // Made before the inspectors, since each is handed this same run; with a null run an inspector
    // would make its own.
    run_ = std::make_shared<InspectionRun>(*queue_, services_.store);
    for (int i = 0; i < count; ++i)
    {
        auto inspector =
            std::make_unique<ActiveInspector>(queue_, results_, displayType_, services_, run_);
        if (!inspector->Initialise(unitSection))
        {
            // Inspectors made earlier stay in use: if number 2 of 4 fails, numbers 0 and 1 form
            // the control. If number 0 fails the list is empty and StartInspection refuses.
            UnitLogError(kStem, "Could NOT Initialise ActiveInspector " + std::to_string(i));
            break;
        }
        inspectors_.push_back(std::move(inspector));
    }
    initialised_ = true;
    return true;
}

bool InspectionControl::IsInspecting() const
{
    return runActive_;
}

bool InspectionControl::StartInspection(BoardInfo* board, AcquisitionPlan* plan, int kind,
                                        bool flag)
{
    if (!initialised_ || IsInspecting() || board == nullptr || inspectors_.empty())
        return false;
    runActive_ = true;
    RunParameters p;
    p.board = board;
    p.plan = plan;
    // 0 stands for no override, and PrepareRun then puts in the configured display type. Mode 2 is
    // forced only for kind 1 when the operator may not view images.
    p.displayMode = !operatorCanViewImages_ && kind == 1 ? 2 : 0;
    p.inspectorSleep = inspectorSleep_;
    p.sleepFrequency = sleepFrequency_;
    p.abortOnNErrors = maxAllowedErrors_;
    p.numErrorsToDisplay = static_cast<int>(numErrorsToDisplay_);
    p.updateErrorList = flag;
    p.locationListRun = kind == 2;
    // Must match the number of Leave calls that follow, because the run ends when this count
    // reaches 0. With three workers and one failed start, the Leave below brings it to 2 and the
    // two threads finish the rest.
    const int workers = static_cast<int>(inspectors_.size());
    if (!inspectors_.front()->PrepareRun(p, workers))
        return true;
    for (const std::unique_ptr<ActiveInspector>& inspector : inspectors_)
        if (!inspector->StartThread())
            run_->Leave({}); // a thread that cannot start leaves at once
    return true;
}

bool InspectionControl::WaitForInspectionEnd(int milliseconds)
{
    if (!initialised_ || inspectors_.empty())
        return false;
    // Any inspector could be asked, as the wait is on the shared run and not on one thread. A time
    // of 0 only polls.
    if (!inspectors_.front()->WaitForEnd(milliseconds))
        return false;
    runActive_ = false;
    return true;
}

bool InspectionControl::AbortInspection(bool noWait)
{
    if (!initialised_ || !IsInspecting())
        return false;
    // One request serves all threads, because the abort flag is in the shared run.
    if (!inspectors_.empty())
        inspectors_.front()->Abort(noWait);
    // After an abort without waiting the run may still drain; it stays
    // active until its end has been waited for.
    if (run_->HasEnded())
        runActive_ = false;
    return true;
}
