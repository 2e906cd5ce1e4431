#pragma once
// The inspection unit's owner of the inspector threads: reads the inspection
// settings, makes the inspectors (all on one run, so the markers of the
// ready queue keep their meaning for the run as a whole), starts, waits for
// and aborts their runs, and keeps the error limits the COM layer reads and
// changes. Called by the inspection unit's request thread, except
// IsInspecting, which the unit's abort asks from another request.

#include "engine/frame/config/ConfigSection.h"
#include "engine/inspection/inspector/ActiveInspector.h"

#include <atomic>
#include <memory>
#include <vector>

class AcquisitionPlan;
class BoardInfo;
class CInspectionResults;
class ReadyQueue;

class InspectionControl
{
public:
    explicit InspectionControl(InspectorServices& services);
    ~InspectionControl();
    InspectionControl(const InspectionControl&) = delete;
    InspectionControl& operator=(const InspectionControl&) = delete;

    // Releases every inspector. False when not initialised.
    bool Release();
    // Reads "Inspection" of the "/Config/InspectionUnit" section and makes
    // `count` inspectors on the queue. False when initialised already or
    // without queue or results component; an inspector that fails stops the
    // making of further ones but not the control.
    bool Initialise(const ConfigSectionPtr& unitSection, int count, ReadyQueue* queue,
                    CInspectionResults* results);
    // A run has been started and has not ended.
    bool IsInspecting() const;
    // kind 2: a list of locations; flag: failures are posted to the GUI.
    // False (nothing touched) when not initialised, while a run is active,
    // or without board.
    bool StartInspection(BoardInfo* board, AcquisitionPlan* plan, int kind, bool flag);
    // Waits for the end of the run (-1: without limit). True when it ended;
    // false when not initialised or when the wait gave up (the run then
    // stays active: its plan and board are still in use).
    bool WaitForInspectionEnd(int milliseconds);
    // Drains the run; waits for its end unless `noWait`. False when not
    // initialised or not inspecting.
    bool AbortInspection(bool noWait);
    unsigned GetNumErrorsToDisplay() const { return numErrorsToDisplay_; }
    int GetMaxAllowedErrors() const { return maxAllowedErrors_; }
    // Takes effect at the next StartInspection.
    void SetMaxAllowedErrors(int value) { maxAllowedErrors_ = value; }

    int InspectorSleep() const { return inspectorSleep_; }
    int SleepFrequency() const { return sleepFrequency_; }
    bool OperatorCanViewImages() const { return operatorCanViewImages_; }
    int DisplayType() const { return displayType_; }
    std::size_t InspectorCount() const { return inspectors_.size(); }
    // The shared run (null before Initialise).
    InspectionRun* Run() const { return run_.get(); }

private:
    InspectorServices& services_;
    bool initialised_ = false;
    int inspectorSleep_ = 0;
    int sleepFrequency_ = 0;
    int maxAllowedErrors_ = 0;
    // Read by the unit's abort on another request thread.
    std::atomic<bool> runActive_{false};
    bool operatorCanViewImages_ = true;
    unsigned numErrorsToDisplay_ = 100;
    int displayType_ = 2;
    std::vector<std::unique_ptr<ActiveInspector>> inspectors_;
    std::shared_ptr<InspectionRun> run_;
    ReadyQueue* queue_ = nullptr;
    CInspectionResults* results_ = nullptr;
};
