/*
 * Answers the board loader by passing each request to the engine object that owns the matter, and
 * keeps no state between calls. The global information object is looked up anew wherever it is
 * needed, so parts created after the loader are found. Progress and the calibration switch are
 * dropped when their target is absent, while the older flags go straight to the older-code link.
 */
#include "engine/inspection/unit/engineunit/BoardLoadForEngine.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/links/UnitLinks.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"

void BoardLoadForEngine::post_progress_bar(int current, int total, int bar)
{
    if (CGlobalInfo* info = TheGlobalInfo(); info != nullptr && info->GetControl() != nullptr)
        if (CTransmitQueue* pump = info->GetControl()->EventPump())
            pump->PostProgress(current, total, bar);
}

void BoardLoadForEngine::set_new_board_flag(int value)
{
    unit_older_code_link().SetNewBoardFlag(value);
}

void BoardLoadForEngine::set_rr_accuracy_reference(int value)
{
    unit_older_code_link().SetRrAccuracyReference(value);
}

void BoardLoadForEngine::set_min_and_max_panels(int first, int last)
{
    unit_older_code_link().SetMinAndMaxPanels(first, last);
}

void BoardLoadForEngine::set_known_bad_panels_mode(int flag)
{
    unit_older_code_link().SetKnownBadPanelsMode(flag);
}

void BoardLoadForEngine::set_height_calibration_active(bool active)
{
    if (CGlobalInfo* info = TheGlobalInfo(); info != nullptr && info->GetCalPaste() != nullptr)
        info->GetCalPaste()->SetActive(active);
}

double BoardLoadForEngine::pixels_to_microns_x(double pixels)
{
    // The leading :: selects the free function; without it the name would resolve to this member,
    // which would call itself without end.
    return ::pixels_to_microns_x(pixels);
}

double BoardLoadForEngine::scan_lines_to_microns(double lines)
{
    return ::scan_lines_to_microns(lines);
}

int BoardLoadForEngine::frame_store_width_pixels()
{
    CGlobalInfo* info = TheGlobalInfo();
    CBaseFS* store = info != nullptr ? info->GetFrameStore() : nullptr;
    // A missing information object and a missing store both end here as 0.
    return store != nullptr ? store->GetWidth() : 0;
}
