/*
 * Takes a view's images in two halves, so that the table can already move while the last image is
 * finishing. The start call selects the buffer and snaps; the end call takes further snaps, starts
 * the move and closes an open acquisition. Both read the scan's asynchAcquire to choose the mode,
 * so it must not change between them.
 */
#include "engine/inspection/legacy/views/ViewSnaps.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/machineio/legacy/XyCompat.h"

namespace
{

constexpr int kAsynchSettleMs = 50;

bool Synchronous(const ScanFlags& scan)
{
    // In asynchronous mode the same number is also the wait in milliseconds before the move: 0 or
    // 1000 means synchronous, 200 means asynchronous with a 200 ms wait.
    return scan.asynchAcquire < 1 || scan.asynchAcquire > 999;
}

// The scan's waits are the lighting hooks' (host-aware in the engine).
void SleepMs(int ms)
{
    const ViewLightingState& lighting = scan_context().lighting;
    // Without a sleep hook there is no wait at all.
    if (ms > 0 && lighting.hooks.sleepMs)
        lighting.hooks.sleepMs(ms);
}

// After snaps: the display follows unless the display speed leaves it out.
void NoteViewSnapsTaken(int snaps)
{
    if (snaps <= 0)
        return;
    ScanContext& context = scan_context();
    context.lighting.gramNeedsUpdate = 1;
    if (context.scan.fast > 1)
        context.lighting.gramNeedsUpdate = 0;
    else
        update_gram_if_needed();
}

} // namespace

int new_snap_start(int multi_snap, int dest)
{
    log_printf("NSStart: snaps=%d, dest= %d", multi_snap, dest);
    const ScanFlags& scan = scan_context().scan;
    ip_select_acquisition_buffer(dest);
    if (Synchronous(scan))
        return ip_multi_snap(multi_snap);
    // Only one acquisition is started, whatever multi_snap says; it stays open until
    // new_snap_end_and_move ends it.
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
        NoteViewSnapsTaken(snaps);
        return result;
    }
    if (snaps > 0)
    {
        // Gives the acquisition from the start call time to finish before buffer 0 is selected and
        // the next one starts; a delay of 30 gives 80 ms.
        SleepMs(scan.multiTimeDelay + kAsynchSettleMs);
        ip_select_acquisition_buffer(0);
        result = ip_asynch_snap_start();
    }
    log_printf("NSEND before sleep mtd= %d", scan.multiTimeDelay);
    SleepMs(scan.asynchAcquire);
    if (moveflag != 0)
    {
        int x = 0;
        int y = 0;
        get_xytable_position(&x, &y);
        // Logs how far the table has drifted from the view's start position just before the move.
        log_printf("NSE: DX1 = %3d, DY1= %3d", x - scan_context().lighting.viewStartX,
                   y - scan_context().lighting.viewStartY);
        do_move();
    }
    // Ended only after the move has started, which is the overlap gained; a failure here replaces
    // an earlier good result but cannot hold back the move.
    if (ip_asynch_snap_end() < 0)
        result = -1;
    NoteViewSnapsTaken(snaps);
    return result;
}
