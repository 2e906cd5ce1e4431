/*
 * Runs the inspector thread: it takes containers from the run, measures the location images among
 * them, reports each one done and recycles the container until the run ends. Around this loop it
 * prepares the shared InspectionRun, waits for it and aborts it. Initialise must come before
 * PrepareRun, and PrepareRun before StartThread. All inspectors share one plan overlay, counted by
 * its users, and the drawing here is done under InspectorDisplayMutex.
 */
#include "engine/inspection/inspector/ActiveInspector.h"

#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/RunMarks.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/TileDisplay.h"
#include "engine/inspection/ResultOverlay.h"
#include "engine/inspection/inspector/LocationFrame.h"
#include "engine/paste/PasteServices.h"
#include "engine/paste/PasteSettings.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/measure/PasteMeasureSet.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/ResultsSummary.h"
#include "platform/time/Clock.h"

#include <mutex>

namespace
{

constexpr const char* kStem = "ActiveInspector";
constexpr int kTileSize = 150;

// The one plan overlay of the inspectors, shared by every inspector that
// is initialised.
struct OverlayHolder
{
    // Guards the overlay's making and deletion and the user count.
    std::mutex mutex;
    std::unique_ptr<ResultOverlay> overlay;
    // A copy of the overlay's pointer that theInspectorOverlay can read without taking the mutex.
    std::atomic<ResultOverlay*> published{nullptr};
    int users = 0;
};

OverlayHolder& Overlay()
{
    static OverlayHolder holder;
    return holder;
}

void AcquireOverlay(CBaseDisplay* display)
{
    OverlayHolder& h = Overlay();
    std::lock_guard lock(h.mutex);
    // Only the step from 0 to 1 user makes the overlay, so the display of the first user counts
    // and later ones are ignored.
    if (h.users++ == 0)
    {
        h.overlay = std::make_unique<ResultOverlay>(display);
        h.published.store(h.overlay.get());
    }
}

void ReleaseOverlay()
{
    OverlayHolder& h = Overlay();
    std::lock_guard lock(h.mutex);
    // A release without a user does nothing. With three users the count goes to 2 and 1, and only
    // the third release, reaching 0, deletes the overlay.
    if (h.users == 0 || --h.users > 0)
        return;
    // Withdrawn before the deletion, so that later calls of theInspectorOverlay get null and not a
    // dead pointer.
    h.published.store(nullptr);
    h.overlay.reset();
}

} // namespace

std::mutex& InspectorDisplayMutex()
{
    static std::mutex mutex;
    return mutex;
}

ResultOverlay* theInspectorOverlay()
{
    return Overlay().published.load();
}

// A given run is joined; otherwise a queue is needed to make one. With neither, run_ stays null,
// which is why the destructor and Release test it.
ActiveInspector::ActiveInspector(ReadyQueue* queue, CInspectionResults* results, int displayType,
                                 InspectorServices& services, std::shared_ptr<InspectionRun> run)
    : queue_(queue), results_(results), services_(services),
      run_(run ? std::move(run)
               : (queue ? std::make_shared<InspectionRun>(*queue, services.store) : nullptr)),
      configuredDisplayType_(displayType)
{
}

// The thread uses this class's members, so it has to be joined here, before they are destroyed.
// Cancel wakes it if it is blocked on the queue; on a shared run that ends the run for the other
// inspectors too.
ActiveInspector::~ActiveInspector()
{
    if (run_ && IsRunning())
        run_->Cancel();
    StopAndJoin();
    if (initialised_)
        Release();
}

bool ActiveInspector::Initialise(const ConfigSectionPtr& unitSection)
{
    if (queue_ == nullptr || results_ == nullptr)
        return false;
    UnitLogInfo(kStem, "Initialising Active Inspector");
    if (services_.display != nullptr)
        tiles_ = std::make_unique<CTileDisplay>(services_.display, kTileSize, kTileSize);
    // Takes a share that Release gives back only when initialised_ is set. An early return between
    // here and that assignment would keep the overlay alive for good.
    AcquireOverlay(services_.display);
    PasteSettings pasteSettings = ReadPasteSettings(unitSection);
    measures_ = std::make_unique<PasteMeasureSet>(services_.paste, pasteSettings);
    run_->Marks().newRun.store(!run_->SingleLocation());
    settings_ = ReadInspectorSettings(unitSection);
    initialised_ = true;
    return true;
}

bool ActiveInspector::Release()
{
    UnitLogInfo(kStem, "Releasing ActiveInspector");
    if (run_ && IsRunning())
        run_->Cancel();
    // The thread must be gone before the tiles and measures it works with are deleted below.
    StopAndJoin();
    tiles_.reset();
    if (initialised_)
        ReleaseOverlay();
    measures_.reset();
    initialised_ = false;
    return true;
}

bool ActiveInspector::PrepareRun(RunParameters p, int workers)
{
    if (queue_ == nullptr || p.board == nullptr || p.plan == nullptr || !initialised_)
        return false;
    // Done on the local copy before Begin stores it, so DisplayMode() later gives the resolved
    // mode and not 0.
    if (p.displayMode == 0)
        p.displayMode = configuredDisplayType_;
    // Read before Begin, which overwrites it with the new plan's value.
    const bool previousSingle = run_->SingleLocation();
    // Refused while the last run has not ended. Nothing has been drawn or marked by then, so that
    // run is not disturbed.
    if (!run_->Begin(p, workers))
        return false;
    const int displayMode = p.displayMode;
    UnitLogInfo(kStem, "Will sleep for " + std::to_string(p.inspectorSleep) +
                           "ms inspecting every " + std::to_string(p.sleepFrequency) +
                           " locations");
    ConsolePrintf("Resseting Event\n");
    std::unique_lock display(InspectorDisplayMutex());
    // The error colours may have been changed since the overlay was made
    // (at the engine's start): each run draws with the stored ones.
    if (ResultOverlay* overlay = theInspectorOverlay())
        overlay->LoadColours();
    // Tiles shown by a preceding single-location run are left in place; otherwise the new run
    // starts with an empty tile display.
    if (displayMode == 1 && !previousSingle && tiles_)
        tiles_->Clear();
    if (displayMode == 2 && !run_->SingleLocation())
        if (ResultOverlay* overlay = theInspectorOverlay())
        {
            overlay->DrawPlan(p.plan, false, 1, "RefDes", 0, true, 1.0);
            overlay->Refresh();
        }
    // Released before the list and request are read, so other users of the display need not wait
    // for that.
    display.unlock();
    run_->Marks().newRun.store(!run_->SingleLocation());
    if (settings_.saveDepositImage)
        LoadImageIncludeList();
    else
        run_->SetIncludeList({});
    ReadImageCreateRequest();
    return true;
}

bool ActiveInspector::StartThread()
{
    // The thread of the last run has left its loop; join it before the next.
    StopAndJoin();
    return Start();
}

bool ActiveInspector::StartInspection(RunParameters parameters)
{
    if (!PrepareRun(parameters))
        return false;
    if (!StartThread())
    {
        // Begin has counted one worker. Without this Leave the run would never end, and each later
        // Begin would be refused.
        run_->Leave({});
        return false;
    }
    return true;
}

bool ActiveInspector::Abort(bool noWait)
{
    if (queue_ == nullptr)
        return false;
    // Only sets a flag: the threads go on taking containers, uninspected, until the end marker or
    // the queue's final entry. The wait below therefore depends on one of these arriving.
    run_->RequestAbort();
    if (!noWait)
        WaitForEnd(-1);
    return true;
}

bool ActiveInspector::WaitForEnd(int milliseconds)
{
    ConsolePrintf("About to wait!!\n");
    const bool ended = run_->WaitForEnd(milliseconds);
    if (!ended)
        ConsolePrintf("Error waiting\n");
    ConsolePrintf("Inspector is Finished!\n");
    run_->Marks().newRun.store(!run_->SingleLocation());
    return ended;
}

std::uint32_t ActiveInspector::Run()
{
    ConsolePrintf("Inspector Standing by..\n");
    for (;;)
    {
        const InspectionRun::Item item = run_->Take();
        if (item.kind == InspectionRun::Item::End)
            break;
        if (item.kind == InspectionRun::Item::Inspect)
        {
            InspectTimed(item.container);
            // Owed for each Inspect item, also after a failed measurement, because a marker waits
            // until all images handed out are done.
            run_->LocationDone(measure_.type);
        }
        // Last use of the container: once back in its pool it may be filled again by another
        // thread.
        InspectionRun::Recycle(item.container);
    }
    // Called once per thread. The run calls EndOfRun only for the last thread to leave, and before
    // waiters are woken.
    run_->Leave([this] { EndOfRun(); });
    return 1;
}

void ActiveInspector::InspectTimed(ImageContainer* container)
{
    const kyv::timing::SteadyTime start = kyv::timing::SteadyNow();
    try
    {
        if (!InspectLocation(container))
            UnitLogError(kStem, "Could not inspect item");
    }
    catch (...)
    {
        ReportInspectionException(container);
    }
    run_->AddInspectionTime((kyv::timing::SteadyNow() - start).count());
}

// Runs once per run, on the last inspector thread to leave, so no location is still being
// measured. The end is signalled after it, so whoever waits for the run finds the statistics
// written and the summary sent.
void ActiveInspector::EndOfRun()
{
    const bool single = run_->SingleLocation();
    std::unique_lock display(InspectorDisplayMutex());
    if (DisplayMode() == 2 && !single)
    {
        if (ResultOverlay* overlay = theInspectorOverlay())
            overlay->Refresh();
    }
    // A single-location run shows its tiles in any display mode.
    if ((DisplayMode() == 1 || single) && tiles_)
        tiles_->Show();
    display.unlock();
    const std::string type = run_->LastDeviceType();
    // Only types starting with 'c' notify a calibration: "ca" counts for the height calibration,
    // "cb" goes to the area one, and a lone "c" to neither, as there is no second letter to test.
    if (type.size() > 1 && type[0] == 'c')
    {
        if (type[1] == 'a')
            services_.paste.heightCalibration.CountInspection();
        else
            services_.calibrations.NotifyAreaInspection();
    }
    WriteRunStatistics();
    services_.paste.resultsSummary.Hold();
    services_.paste.resultsSummary.Send();
    ConsolePrintf("++Setting Inspection finished event++\n");
}
