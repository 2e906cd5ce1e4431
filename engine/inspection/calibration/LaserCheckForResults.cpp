/*
 * Implements the results' recheck link by calling free functions for geometry, table motion,
 * lights and image capture. The retest count and the event texts pass straight through, while a
 * recheck runs a fixed sequence that stops early if the location has no centre or the move is
 * refused.
 */
#include "engine/inspection/calibration/LaserCheckForResults.h"

#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/calibration/EventTexts.h"
#include "engine/inspection/calibration/LaserLineTable.h"
#include "engine/inspection/calibration/LaserLineWindows.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/links/Opto22Link.h"

namespace
{

constexpr int kLaserLightMask = 0x80;

} // namespace

int LaserCheckForResults::CalibratedLaserLines()
{
    // This is the maximum retest count, not the number of lines in the table.
    return get_max_laser_retest();
}

LaserRecheck LaserCheckForResults::RecheckLocation(const std::string& name, const std::string& type)
{
    LaserRecheck outcome;
    int x = 0, y = 0, angle = 0;
    if (get_component_centre(name, &x, &y, &angle) != 0)
        return outcome;
    int mx = 0, my = 0;
    cad_to_machine(x, y, &mx, &my);
    // Integer division drops the remainder, so 12345 becomes 123.
    if (xy_move_to(mx / 100, my / 100) < 0)
    {
        outcome.moveRefused = true;
        return outcome;
    }
    // The order matters: the table must have stopped and the laser light be on before the snap.
    wait_xytable();
    set_lights(kLaserLightMask);
    snap();
    set_cur_dev_addr_by_name(type.c_str());
    outcome.problem = check_laser_line_region(type.c_str(), angle) != 0;
    return outcome;
}

void LaserCheckForResults::PushEventText(const std::string& text)
{
    push_event_text(text);
}
