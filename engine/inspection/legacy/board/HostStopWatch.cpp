/*
 * Runs a thread beside the inspection that asks every 100 ms whether the host wants a stop; on the
 * first yes it aborts the run and ends.
 */
#include "engine/inspection/legacy/board/HostStopWatch.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/links/ScanResultsLink.h"

#include <chrono>

namespace
{
constexpr auto kHostStopCheck = std::chrono::milliseconds(100);
constexpr auto kHostStopSlice = std::chrono::milliseconds(10);
} // namespace

HostStopWatch::HostStopWatch(std::function<void()> abortRun)
{
    watcher_ = std::thread(
        [this, abortRun = std::move(abortRun)]
        {
            auto next = std::chrono::steady_clock::now() + kHostStopCheck;
            while (!done_.load())
            {
                // Sleeping in short slices lets the destructor's join return soon after done_ is
                // set, not after a full check interval.
                std::this_thread::sleep_for(kHostStopSlice);
                if (std::chrono::steady_clock::now() < next)
                    continue;
                next += kHostStopCheck;
                if (!scan_results_link().HostStopRequested())
                    continue;
                SCAN_LOG("new_scan_views", "the host asked to stop: aborting the inspection");
                ScanFlags& scan = scan_context().scan;
                // Both flags are set before the callback, which runs on this thread.
                scan.quitRr = 1;
                scan.aborted = 1;
                abortRun();
                return;
            }
        });
}

HostStopWatch::~HostStopWatch()
{
    done_ = true;
    // The thread reads done_ through this object, so it must end before the members go.
    watcher_.join();
}
