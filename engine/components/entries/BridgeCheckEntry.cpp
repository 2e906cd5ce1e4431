/*
 * Runs the bridge check over a component box with a grey threshold derived from the type's first
 * camdata value, and stores the outcome. Presence is set to 200 whatever the check returns, so
 * only the bridging result tells boxes apart.
 */
#include "engine/components/entries/BridgeCheckEntry.h"

#include "engine/components/leadrow/SoicBridgeCheck.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <algorithm>

int bridge_entry_threshold(int procs1)
{
    // 100 gives 160, 101 stays 101 and 300 becomes 250.
    return std::clamp(procs1 > 100 ? procs1 : 160, 100, 250);
}

int soic_bridge_check_entry(int x1, int y1, int x2, int y2, int dsp, int /*ori*/,
                            AlgResults& results)
{
    const int threshold = bridge_entry_threshold(scan_context().road.dispatch.geometry.camdata[0]);
    log_printf("starting bridge check at %3d %3d %3d %3d GT=%3d", x1, y1, x2, y2, threshold);
    const int r = soic_bridge_check(x1, y1, x2, y2, threshold, dsp, -1, 0);
    log_printf("Ending   bridge check Res=%d", r);
    results[kResultBridging] = r;
    results[kResultPresence] = 200;
    return r;
}
