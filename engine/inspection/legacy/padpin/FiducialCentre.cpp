// The fiducial-centre entry ('e'): a round or fiducial-like feature found
// with the scan's fiducial correlation and a template made from the type.

#include "engine/inspection/legacy/padpin/PadPinEntries.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/correlation/CorrelationEntries.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"

#include "engine/board/legacy/TruncateToInt.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/paste/calibration/Scales.h"

namespace
{

// Body flags above 2 do not name a shape and are taken as shape 0; this includes the flag value 99
// below.
constexpr int kLargestShape = 2;
// Body flags that take the correlation's own expected centre.
constexpr int kExpectedFromSearch = 99;
constexpr int kOuterMarkerColour = 1;

enum MarkerShape : int
{
    kMarkerCross = 1,
    kMarkerInner = 2,
    kMarkerRing = 3,
    kMarkerOuter = 4,
};

} // namespace

// Makes a template from the current type, correlates it over the box and reports expected centre
// less found centre. The orientation is not used: x goes to the end offsets and y to the across
// offset whatever the turn.
int fiducial_centre_entry(int x1, int y1, int x2, int y2, int /*dsp*/, int /*ori*/,
                          AlgResults& results)
{
    ScanContext& scan = scan_context();
    const CurTypeGeometry& g = scan.road.dispatch.geometry;
    corr_2d_init();
    const int ring = TruncateToInt(microns_to_pixels_x(g.camdata[3]));
    const int shape = g.bodyFlags > kLargestShape ? 0 : g.bodyFlags;
    const int bodyX = TruncateToInt(g.bodyLengthX);
    const int bodyY = TruncateToInt(g.bodyLengthY);
    // The template must be made after corr_2d_init and before do_1_fid; body and ring sizes go in
    // as whole pixels.
    generate_fid_template_scaled(bodyX, bodyY, g.camdata[0], g.camdata[1], g.camdata[2], shape,
                                 ring);
    int foundX = 0, foundY = 0, expectedX = 0, expectedY = 0;
    const int score =
        do_1_fid(scan.fiducials, x1, y1, x2, y2, &foundX, &foundY, &expectedX, &expectedY, 1, 0, 0);
    const std::string& name = scan.road.component.name;
    // In fast mode neither the markers nor the log line are made; the results do not depend on
    // them.
    if (get_fast_flag() == 0)
    {
        // The found centre is in hundredths of a pixel, the screen in whole ones: 5570 is drawn at
        // 55.
        const int x = foundX / 100;
        const int y = foundY / 100;
        // The outer marker is 14/10 of the body, so a body of 20 gets one of 28.
        draw_marker(x, y, bodyX * 14 / 10, bodyY * 14 / 10, kOuterMarkerColour, kMarkerOuter);
        draw_marker(x, y, bodyX, bodyY, shape, kMarkerCross);
        draw_marker(x, y, bodyX - 1, bodyY - 1, shape, kMarkerInner);
        if (ring != 0)
            draw_marker(x, y, ring, ring, shape, kMarkerRing);
        SCAN_LOG("fiducial_centre_entry", "FidC %3d %3d %3d %3d, Cx= %5d cy= %5d %s", x1, y1, x2,
                 y2, foundX, foundY, name.c_str());
    }
    // Unless the flags are 99, the search's expected centre is replaced by the middle of the
    // component's own box. The size is already in hundredths while x1 is in pixels: x1 = 40 and a
    // size of 3000 give 1500 + 4000 = 5500.
    if (g.bodyFlags != kExpectedFromSearch)
    {
        const std::array<int, 2>& size = scan.road.component.rowXySize;
        expectedX = size[0] / 2 + 100 * x1;
        expectedY = size[1] / 2 + 100 * y1;
    }
    results[kResultPresence] = score;
    // One feature has a single x, so both end offsets carry the same value and the skew is 0. A
    // feature found right of its expected place gives a negative offset.
    results[kResultEndOffset1] = expectedX - foundX;
    results[kResultEndOffset2] = expectedX - foundX;
    results[kResultAcrossOffset] = expectedY - foundY;
    results[kResultSkew] = 0;
    return 0;
}
