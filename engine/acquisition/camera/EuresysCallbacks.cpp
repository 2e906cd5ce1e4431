// The two threads of the camera image source beside the acquisition thread:
// the grabber's callback, which only records what it saw, and the
// processing thread, which hands every surface to the sink in order.
#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/camera/CallbackBlock.h"
#include "engine/acquisition/camera/EuresysImageSource.h"
#include "engine/acquisition/camera/ScanState.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/frame/log/Console.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <cstring>

namespace
{

constexpr char kStem[] = "EuresysImageSource";
constexpr int kStatePolls = 20;
constexpr int kStatePollMs = 50;
// An acquisition failure in the last surface with fewer lines missing
// completes the scan with what arrived.
constexpr int kMissingLinesTolerated = 10;

} // namespace

void EuresysImageSource::GrabCallback(McSignalInfo* info)
{
    // The destructor and StopProcessingThread take the same mutex before they clear the source
    // pointer or destroy m_block, so neither can go while a callback is using it.
    std::lock_guard lock(theGrabCallbackMutex);
    EuresysImageSource* source = theEuresysImageSource.load();
    if (!info || !source)
        return;
    switch (info->signal)
    {
    case kMcSigSurfaceFilled:
        source->OnSurfaceFilled(info);
        break;
    case kMcSigAcquisitionFailure:
        source->OnAcquisitionFailure();
        break;
    case kMcSigTriggerViolation:
        UnitLogError(kStem, "MC_SIG_FRAMETRIGGER_VIOLATION at surface " +
                                std::to_string(source->m_callbackCount.load()));
        break;
    default:
        break;
    }
}

void EuresysImageSource::OnSurfaceFilled(McSignalInfo* info)
{
    std::intptr_t address = 0;
    McGetParamInt(info->signalInfo, kMcSurfaceAddress, &address);
    std::intptr_t index = 0;
    const McStatus read =
        m_frameStore ? McGetParamInt(m_frameStore->GetChannel(), kMcSurfaceIndex, &index) : kMcOk;
    // Surfaces fill in order: this is the how-manyth of the scan.
    const int surface = m_callbackCount.load();
    const int line = m_linesPerSurface.load() * surface;
    UnitLogInfo(kStem, "Callback surface=" + std::to_string(index) +
                           " #SurfacesFilled=" + std::to_string(m_surfacesProcessed.load()) +
                           " length=" + std::to_string(line) + " Return=" + std::to_string(read));
    CallbackEvent(line, surface);
}

// Counts rows from the top until one still begins with kUnwrittenMark. A gap ends the count, so
// rows written below an unwritten one are not included.
int EuresysImageSource::WrittenLines() const
{
    const int lines = std::min(m_linesToAcquire.load(), m_bufferLines);
    const std::size_t pitch = m_frameStore ? static_cast<std::size_t>(m_frameStore->GetWidth()) : 0;
    int found = 0;
    while (found < lines &&
           std::memcmp(m_scanBuffer.data() + static_cast<std::size_t>(found) * pitch,
                       kUnwrittenMark, sizeof kUnwrittenMark) != 0)
        ++found;
    return found;
}

void EuresysImageSource::OnAcquisitionFailure()
{
    const int filled = m_callbackCount.load();
    UnitLogError(kStem, "MC_SIG_ACQUISITION_FAILURE at surface " + std::to_string(filled));
    // Only a failure in the last surface can complete the scan: of 5 surfaces, 4 must have been
    // filled.
    if (theScanSurfaceCount.load() != filled + 1)
        return;
    const int required = m_linesToAcquire.load();
    const int found = WrittenLines();
    // With 5000 lines required, 4991 found completes the scan (9 missing), while 4990 found does
    // not (10 missing).
    if (required - found >= kMissingLinesTolerated)
        return; // the scan ends by the time-out of the wait
    UnitLogError(kStem, "Scan: Length=" + std::to_string(found) +
                            " Required=" + std::to_string(required) + ". Completing Scan");
    ConsolePrintf("**Set at GrabCallback() Acq fail, got %d of %d lines\n", found, required);
    if (CallbackBlock* block = m_block.get(); block && m_currentMode.load() == 1)
    {
        // Counting the broken surface as well keeps a second failure signal from completing the
        // scan twice: with 5 surfaces the count is now 5, which no longer passes the check above.
        m_callbackCount.fetch_add(1);
        block->Push({SurfaceHandOver::ScanCompleted, filled});
    }
}

// In 2-D the sink is called right here on the calling thread. In 3-D the event is only queued for
// the processing thread, and a negative surface number announces the start of a scan instead of a
// filled surface.
void EuresysImageSource::CallbackEvent(int line, int surface)
{
    const int mode = m_currentMode.load();
    if (mode == 0)
    {
        ConsolePrintf("Callback event 2D");
        if (ProgressSink* sink = GetProgressSink())
            sink->ProgressEvent(this, line, m_frameStore ? m_frameStore->GetHeight() : 0);
        return;
    }
    if (mode != 1 || !m_block)
        return;
    if (surface < 0)
    {
        m_block->Push({SurfaceHandOver::ScanStarted, 0});
        return;
    }
    // OnSurfaceFilled takes its surface number from this count, so it must go up once per filled
    // surface.
    m_callbackCount.fetch_add(1);
    ConsolePrintf("Callback event set %d, line %d\n", surface, line);
    m_block->Push({SurfaceHandOver::SurfaceFilled, surface});
}

// Polls the surface's state up to 20 times, 50 ms apart, so for about one second. It reports
// nothing back: after a time-out or a failed read the caller delivers the surface all the same.
void EuresysImageSource::WaitUntilFilled(int surface)
{
    const int clusterSize = m_frameStore->GetSurfaceCount();
    if (clusterSize <= 0)
        return;
    std::intptr_t handle = 0;
    if (McGetParamInt(m_frameStore->GetChannel(),
                      kMcCluster + static_cast<std::uint32_t>(surface % clusterSize),
                      &handle) != kMcOk)
        return;
    for (int poll = 0; poll < kStatePolls; ++poll)
    {
        std::intptr_t state = 0;
        if (McGetParamInt(static_cast<McHandle>(handle), kMcSurfaceState, &state) != kMcOk ||
            state == kMcSurfaceFilled)
            return;
        kyv::timing::SleepFor(std::chrono::milliseconds(kStatePollMs));
    }
}

void EuresysImageSource::DeliverSurface(int surface, int& processed)
{
    PerfTimer timer;
    const int total = m_linesToAcquire.load();
    const int surfaces = theScanSurfaceCount.load();
    ProgressSink* sink = GetProgressSink();
    WaitUntilFilled(surface);
    ++processed;
    SetSurfacesProcessed(processed);
    // The last surface reports the total instead of a multiple of the surface length, because it
    // may be only partly needed: 2500 lines in surfaces of 1000 are reported as 1000, 2000 and
    // 2500.
    if (processed >= surfaces)
    {
        ConsolePrintf("Callback PROCESSING last Lines %d, of %d, Processed %d, SI - %d\n", total,
                      total, processed, surface + 1);
        if (sink)
            sink->ProgressEvent(this, total, total);
        // Comes after the sink's final call, so that call has returned before m_acquisitionEnd is
        // set.
        FinishScan();
    }
    else
    {
        const int linesDone = processed * m_linesPerSurface.load();
        ConsolePrintf("Callback PROCESSING Lines %d, of %d, Processed %d, SI - %d\n", linesDone,
                      total, processed, surface + 1);
        if (sink)
            sink->ProgressEvent(this, linesDone, total);
    }
    ConsolePrintf("Processing time per callback: %dms, SI %d ***\n",
                  static_cast<int>(timer.ElapsedMs()), surface + 1);
}

void EuresysImageSource::FinishScan()
{
    ConsolePrintf("Callback FINISHED processed %d lines\n", m_linesToAcquire.load());
    // Reports every surface as processed, also for a scan that was completed a few lines short.
    SetSurfacesProcessed(theScanSurfaceCount.load());
    m_acquisitionEnd.Set();
    ConsolePrintf("**Set at ProcessCallBack()\n");
}

// The body of the processing thread; it ends when Pop returns nothing after RequestExit. The local
// count of processed surfaces goes back to 0 only at ScanStarted, so that entry has to come before
// the surfaces of its scan.
void EuresysImageSource::ProcessCallBack(CallbackBlock* block)
{
    block->running = true;
    ConsolePrintf("Callback INITIALISED\n");
    int processed = 0;
    while (const auto entry = block->Pop())
    {
        const int total = m_linesToAcquire.load();
        ConsolePrintf("Callback RUNNING event %d, Total lines %d, SI %d\n", entry->surface, total,
                      entry->surface + 1);
        // SetMode2D stores mode 0 before it stops this thread, so entries still queued from 3-D
        // mode are dropped here and do not reach the sink.
        if (m_currentMode.load() != 1)
        {
            ConsolePrintf("****WRONG MODE IN 3D CALLBACK****\n");
            continue;
        }
        ProgressSink* sink = GetProgressSink();
        switch (entry->kind)
        {
        case SurfaceHandOver::ScanStarted:
            processed = 0;
            if (sink)
                sink->ProgressEvent(this, 0, total);
            break;
        case SurfaceHandOver::SurfaceFilled:
            DeliverSurface(entry->surface, processed);
            break;
        case SurfaceHandOver::ScanCompleted:
            SetSurfacesProcessed(++processed);
            // The sink is given the full total although up to 9 lines may not have arrived.
            if (sink)
                sink->ProgressEvent(this, total, total);
            FinishScan();
            break;
        }
        ConsolePrintf("Callback LOOPING, Processed %d, SI - %d", processed, entry->surface + 1);
    }
    block->running = false;
    ConsolePrintf("Callback EXIT\n");
    // A copy, because compare_exchange_strong overwrites its expected value when it fails. The
    // global pointer is cleared only while it still names this block.
    CallbackBlock* self = block;
    theCallbackBlock.compare_exchange_strong(self, nullptr);
}
