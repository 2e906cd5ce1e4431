#include "engine/inspection/legacy/views/ViewSnaps.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/machineio/legacy/XyCompat.h"

#include <chrono>
#include <thread>

namespace
{

constexpr int kAsynchSettleMs = 50;

bool Synchronous(const ScanFlags& scan)
{
    return scan.asynchAcquire < 1 || scan.asynchAcquire > 999;
}

void SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int new_snap_start(int multi_snap, int dest)
{
    log_printf("NSStart: snaps=%d, dest= %d", multi_snap, dest);
    const ScanFlags& scan = scan_context().scan;
    ip_select_acquisition_buffer(dest);
    if (Synchronous(scan))
        return ip_multi_snap(multi_snap);
    return ip_asynch_snap_start();
}

int new_snap_end_and_move(int snaps, int moveflag)
{
    const ScanFlags& scan = scan_context().scan;
    log_printf("NSEnd   sn=%d mv=%d aa=%d", snaps, moveflag, scan.asynchAcquire);
    int result = 0;
    if (Synchronous(scan))
    {
        if (snaps > 0)
            result = ip_multi_snap(snaps);
        if (moveflag != 0)
            do_move();
        return result;
    }
    if (snaps > 0)
    {
        SleepMs(scan.multiTimeDelay + kAsynchSettleMs);
        ip_select_acquisition_buffer(0);
        result = ip_asynch_snap_start();
    }
    log_printf("NSEND before sleep mtd= %d", scan.multiTimeDelay);
    SleepMs(scan.asynchAcquire);
    if (moveflag != 0)
        do_move();
    if (ip_asynch_snap_end() < 0)
        result = -1;
    return result;
}
