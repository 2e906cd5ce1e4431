#pragma once
// One inspector thread: takes containers of its run (InspectionRun) off the
// ready queue, measures every location image and stores one record per
// location in the results store; the run commits them per acquisition point.
// An inspector made alone owns its run; the inspection control makes its
// inspectors join one run. Inspectors are owned, never copied.

#include "engine/acquisition/Thread.h"
#include "engine/inspection/inspector/InspectionRun.h"
#include "engine/inspection/inspector/InspectorServices.h"
#include "engine/inspection/inspector/InspectorSettings.h"
#include "engine/inspection/links/InspectorLinks.h"
#include "engine/paste/measure/InspectionLocation.h"

#include <memory>
#include <string>

class CInspectionResults;
class CImage;
class CTileDisplay;
class ImageContainer;
class PasteMeasureSet;
class ResultOverlay;
class ResultRecord;
struct ImageInfo;

// The inspectors' plan overlay, made by the first inspector's Initialise
// and deleted by the last Release; null otherwise.
ResultOverlay* theInspectorOverlay();

class ActiveInspector : public Thread
{
public:
    // With `run` null the inspector has a run of its own.
    ActiveInspector(ReadyQueue* queue, CInspectionResults* results, int displayType,
                    InspectorServices& services, std::shared_ptr<InspectionRun> run = nullptr);
    ~ActiveInspector() override;

    // Reads the settings of the "/Config/InspectionUnit" section; false
    // without ready queue or results component.
    bool Initialise(const ConfigSectionPtr& unitSection);
    bool Release();

    // Starts a run of this inspector's own run and its thread. False without
    // queue, board or plan, or while the last run has not ended.
    bool StartInspection(RunParameters parameters);
    // Prepares the shared run for `workers` inspector threads (the part of
    // StartInspection that is done once however many inspectors take part).
    bool PrepareRun(RunParameters parameters, int workers = 1);
    // Starts this inspector's thread on the prepared run.
    bool StartThread();
    // Drains the run to its end marker; waits for its end unless `noWait`.
    // False without queue.
    bool Abort(bool noWait);
    // Waits for the run's end at most `milliseconds` (-1: without limit).
    // True when the run has ended; false when the wait gave up.
    bool WaitForEnd(int milliseconds);

    // The location inspection of one container (public for the tests).
    bool InspectLocation(ImageContainer* container);

    InspectorState State() const { return run_->State(); }
    int InspectedCount() const { return run_->InspectedCount(); }
    int ErrorCount() const { return run_->ErrorCount(); }
    InspectionRun& RunState() { return *run_; }
    const InspectorSettings& Settings() const { return settings_; }
    // The measurement record of the last location.
    const InspectionLocation& Measure() const { return measure_; }
    int DisplayMode() const { return run_->Parameters().displayMode; }

protected:
    std::uint32_t Run() override;

private:
    struct LocationFrame;
    // The working state of one location's inspection (LocationInspection.h).
    class LocationInspection;

    void InspectTimed(ImageContainer* container);
    void EndOfRun();
    // The tail of every handled location; `inspected` is the run's count
    // after it.
    void Tail(const ::Location* location, int errorCode, int inspected);
    // Failure count and post, the older result line, the error images and
    // the image-creation request (`createName`, null without one).
    void ReportFailure(LocationFrame& frame, int errorCode, const std::string* createName);
    void SaveErrorImages(LocationFrame& frame, const BoxResultAnswer& answer);
    void SaveScanImage(LocationFrame& frame, int errorCode);
    BoxResult MakeBoxResult(const LocationFrame& frame, int errorCode) const;

    // Exception report, statistics and image saves.
    void ReportInspectionException(ImageContainer* container);
    void WriteRunStatistics();
    void LoadImageIncludeList();
    void ReadImageCreateRequest();
    // The frame's display image and result line, its heights converted.
    void SaveDepositImages(const LocationFrame& frame, const std::string& suffix);

    ReadyQueue* const queue_;
    CInspectionResults* const results_;
    InspectorServices& services_;
    std::shared_ptr<InspectionRun> run_;
    const int configuredDisplayType_;

    InspectorSettings settings_;
    // The board surface's level of the last live location measured against
    // it (kept from location to location, as a saved image reuses it).
    double surfaceLevel_ = 0.0;
    bool initialised_ = false;

    std::unique_ptr<PasteMeasureSet> measures_;
    InspectionLocation measure_;
    std::unique_ptr<CTileDisplay> tiles_;
};
