/*
 * Installs a step in the per-device dispatch that looks the component's type up in the
 * position-in-view records at its box centre and adds the correction found to the two fractions,
 * and takes the step out again.
 */
#include "engine/inspection/legacy/piv/PivStepsForEngine.h"

#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/piv/PivRecords.h"
#include "engine/paste/calibration/Scales.h"

bool correct_fractions_for_piv(const std::string& type, int ori, int centreX, int centreY, int* fx,
                               int* fy, int* presence)
{
    int dx = 0, dy = 0, pc = 0;
    const int found = piv_lookup(type, centreX, centreY, ori, &dx, &dy, &pc, 0);
    *presence = pc;
    // Without a record the two fractions stay as they were, while *presence has already been set
    // to 0.
    if (found < 0)
        return false;
    // The records hold microns; the fractions are hundredths of a pixel.
    // Each correction is truncated before it is added.
    const int addX = piv_held_to_int(microns_to_pixels_x(100.0 * dx));
    // At 20 microns per pixel, dy = 50 gives 5000 / 20 = 250 hundredths, which is 2.5 pixels.
    const int addY = piv_held_to_int(microns_to_pixels_y(100.0 * dy));
    *fx = piv_held_to_int(static_cast<double>(*fx) + addX);
    *fy = piv_held_to_int(static_cast<double>(*fy) + addY);
    SCAN_LOG("correct_corrections_for_piv",
             "*correct_X = %d, *correct_Y = %d, dx = %d, dy = %d, pres = %d ", *fx, *fy, dx, dy,
             pc);
    return true;
}

PivStepsForEngine::PivStepsForEngine()
{
    older_road_steps().positionInViewCorrection =
        [](const std::string&, const std::string& type, int ori, int* fx, int* fy, int* presence)
    {
        // The dispatch's corrected box centre, in image pixels.
        const DispatchState& d = scan_context().road.dispatch;
        return correct_fractions_for_piv(type, ori, d.centreX, d.centreY, fx, fy, presence);
    };
}

PivStepsForEngine::~PivStepsForEngine()
{
    // Empties the step whichever object filled it, so there must be one holder at a time.
    older_road_steps().positionInViewCorrection = {};
}
