/*
 * Opens the board run's profile, colour and navigation functions to the component algorithms.
 * Colour profiles pass through shared state: the measurement leaves them there and
 * ColourBoxProfile() copies the first one out. Inspecting a component again runs navigation,
 * lighting and inspection in that order under one claim on the scan thread.
 */
#include "engine/program/components/BoardRunForComponents.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/boxarea/ColourBoxProfiles.h"
#include "engine/inspection/legacy/colour/Colour3dLuts.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"
#include "engine/inspection/legacy/views/ViewLighting.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"

#include <algorithm>

bool BoardRunForComponents::ColourBoxProfile(int x1, int y1, int x2, int y2, int filter,
                                             int falling, bool /*horizontal*/, int* profile,
                                             int len)
{
    colour_box_profiles(x1, y1, x2, y2, filter, falling);
    const std::vector<int>& first = colour_box_profile_state().profiles[0];
    // The measurement has already run at this point, so even a call with a null profile, which
    // answers false, has measured the box.
    if (profile == nullptr || len <= 0 || first.empty())
        return false;
    // The shorter length wins: with room for 100 values and 80 measured, 80 are written and the
    // caller's last 20 keep their old contents.
    std::copy_n(first.begin(), std::min(static_cast<std::size_t>(len), first.size()), profile);
    return true;
}

void BoardRunForComponents::SegmentProfiles(int x1, int y1, int x2, int y2, int filter3,
                                            int filter2, int falling)
{
    // The order changes here: falling goes between the two filters, not after them.
    profile_box_segments(x1, y1, x2, y2, filter3, falling, filter2);
}

std::optional<int> BoardRunForComponents::RecolourBox(int x1, int y1, int x2, int y2)
{
    return recolour_box(x1, y1, x2, y2);
}

bool BoardRunForComponents::SoicSkewShift(AlgResults& results, int cml, bool rowsHorizontal)
{
    soicskew_shift(results, cml, rowsHorizontal ? 1 : 0);
    return true;
}

std::optional<int> BoardRunForComponents::BoardCount()
{
    return get_board_count();
}

bool BoardRunForComponents::InspectComponentAgain(const std::string& name)
{
    // Held until the method returns, so one claim spans the navigation, the snap and the
    // inspection.
    const ScanThreadClaim claim(scan_context());
    // Any answer other than 1 stops here, before the lights are set, so that no other component is
    // inspected in place of the named one.
    if (goto_device_no_view_move(name) != 1)
        return false;
    set_component_lighting_and_snap();
    inspect_current_component();
    return true;
}
