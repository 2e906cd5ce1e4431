/*
 * Judges the two solder joints of a chip by how much of a pad-sized window at each end is filled
 * with joint pixels. chip_joint_inspect_post places the windows from the type's geometry and the
 * offsets already in results, thins the plane, then has measure_joint_window take each fill as a
 * percentage and slide a poorly filled window outward. The fills are recorded and compared with
 * the limit. The order matters, as thinning changes the same plane the fills are read from.
 * Windows are half open and cut to the image.
 */
#include "engine/components/joints/ChipJointsPost.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/components/joints/records/JointRecords.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace
{

std::size_t At(int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
           static_cast<std::size_t>(x);
}

// The sign chooses the polarity: a threshold of 120 accepts values from 120 up, while -80 accepts
// values below 80.
bool IsJointPixel(int value, int threshold)
{
    return threshold >= 0 ? value >= threshold : value < -threshold;
}

// Joint pixels of the run of length pixels from (x, y), one step (dx, dy)
// apart, cut to the image.
int CountRun(const unsigned char* image, int x, int y, int dx, int dy, int length, int threshold)
{
    if (image == nullptr)
        return 0;
    int count = 0;
    for (int i = 0; i < length; ++i, x += dx, y += dy)
        if (x >= 0 && y >= 0 && x < XS && y < YS)
            count += IsJointPixel(image[At(x, y)], threshold) ? 1 : 0;
    return count;
}

// The window clamped to the image and ordered.
JointWindow Clamped(JointWindow w)
{
    // The far edges are exclusive, so they may equal XS and YS. A window wholly outside collapses
    // to area 0.
    w.x0 = std::clamp(w.x0, 0, XS);
    w.x1 = std::clamp(w.x1, 0, XS);
    w.y0 = std::clamp(w.y0, 0, YS);
    w.y1 = std::clamp(w.y1, 0, YS);
    if (w.x1 < w.x0)
        std::swap(w.x0, w.x1);
    if (w.y1 < w.y0)
        std::swap(w.y0, w.y1);
    return w;
}

// Where the window moves along its direction: the start of the best run of
// its length over the profile of joint pixels beyond it (the first best).
int SlideOffset(const unsigned char* image, const JointWindow& w, char direction, int shift,
                int threshold)
{
    const bool alongX = direction == 'e' || direction == 'w';
    const int length = alongX ? w.x1 - w.x0 : w.y1 - w.y0;
    int entries = length + shift;
    if (entries > kMaxJointSlideProfile)
    {
        log_printf("measure_joint_window: slide profile of %d entries held to %d", entries,
                   kMaxJointSlideProfile);
        entries = kMaxJointSlideProfile;
    }
    // Outward to the west and north the profile starts shift - 1 before the
    // window.
    const int back = direction == 'w' || direction == 'n' ? shift - 1 : 0;
    std::array<int, kMaxJointSlideProfile> profile{};
    for (int i = 0; i < entries; ++i)
        profile[static_cast<std::size_t>(i)] =
            alongX ? count_column_run(image, w.x0 - back + i, w.y0, w.y1 - w.y0, threshold)
                   : count_row_run(image, w.x0, w.y0 - back + i, w.x1 - w.x0, threshold);
    const int positions = entries - length;
    if (positions < 1)
        return 0;
    // Starting at -1 lets the first run win even when it is 0. Profile 0, 1, 4, 5, 5, 2 with
    // length 3 and shift 3 gives runs 5, 10 and 14, so the best start is 2: 'e' moves by 2, while
    // 'w', with back at 2, stays put.
    int best = -1;
    int bestStart = back;
    int run = 0;
    for (int i = 0; i < length; ++i)
        run += profile[static_cast<std::size_t>(i)];
    for (int o = 0; o < positions; ++o)
    {
        // Only a larger run replaces the best, so on a tie the lowest start stays, which for 'w'
        // and 'n' is the one farthest out.
        if (run > best)
        {
            best = run;
            bestStart = o;
        }
        run += profile[static_cast<std::size_t>(o + length)] - profile[static_cast<std::size_t>(o)];
    }
    return bestStart - back;
}

// One end's joint record: the chip's joints are recorded under the fixed name
// "r123" with the fill as their one value; the result says whether it failed.
void record_chip_joint(int x, int y, const std::string& type, int orientation, int fill, int limit)
{
    const std::array<int, 1> value{fill};
    new_put_joint_data(x, y, "r123", type, 1, orientation, fill < limit ? 1 : 0, value);
}

} // namespace

// A null image counts as 0. With mark set, the counted pixels are also written into gram, if there
// is one, and the box is drawn whatever the count.
int count_box_pixels(const unsigned char* image, int x0, int y0, int x1, int y1, int threshold,
                     bool mark)
{
    const JointWindow w = Clamped({x0, y0, x1, y1});
    if (image == nullptr)
        return 0;
    int count = 0;
    for (int y = w.y0; y < w.y1; ++y)
        for (int x = w.x0; x < w.x1; ++x)
            if (IsJointPixel(image[At(x, y)], threshold))
            {
                ++count;
                if (mark && gram != nullptr)
                    gram[static_cast<std::size_t>(y) * static_cast<std::size_t>(gram_pitch) +
                         static_cast<std::size_t>(x)] = 5;
            }
    if (mark)
    {
        display_set_colour(4);
        display_box(w.x0, w.y0, w.x1, w.y1);
    }
    return count;
}

int count_row_run(const unsigned char* image, int x, int y, int length, int threshold)
{
    return CountRun(image, x, y, 1, 0, length, threshold);
}

int count_column_run(const unsigned char* image, int x, int y, int length, int threshold)
{
    return CountRun(image, x, y, 0, 1, length, threshold);
}

// Peels one layer off the right and lower edges of joint areas, in the image itself: a 5 by 5
// block inside the window becomes 4 by 4. The scan goes right and down and tests only neighbours
// it has not reached yet, so a pixel already changed cannot cause another to go. The window's
// first column and last row are left alone.
int thin_joint_window(unsigned char* image, int x0, int y0, int x1, int y1, int threshold)
{
    const JointWindow w = Clamped({x0, y0, x1, y1});
    if (image == nullptr)
        return 0;
    // A value just on the other side of the threshold: 120 gives 119, and -80 gives 81.
    const int none = std::clamp(threshold >= 0 ? threshold - 1 : -threshold + 1, 0, 255);
    int changed = 0;
    // Every pixel read has its right and lower neighbour inside the image.
    for (int y = w.y0; y <= std::min(w.y1 - 2, YS - 2); ++y)
        for (int x = w.x0 + 1; x <= std::min(w.x1 - 1, XS - 2); ++x)
        {
            unsigned char& p = image[At(x, y)];
            if (IsJointPixel(p, threshold) && (!IsJointPixel(image[At(x + 1, y)], threshold) ||
                                               !IsJointPixel(image[At(x, y + 1)], threshold)))
            {
                p = static_cast<unsigned char>(none);
                ++changed;
            }
        }
    return changed;
}

// Returns the fill in percent: 90 joint pixels in a 20 by 10 window give 45. Only a fill at or
// below limit, with a positive shift, lets the window slide, and the fill at the new place is then
// the result. Unless the profile was cut, the unmoved place is among those tried, so sliding does
// not lower the fill.
int measure_joint_window(const unsigned char* image, const JointWindow& window, char direction,
                         int shift, int threshold, int limit, bool mark)
{
    JointWindow w = Clamped(window);
    const int area = (w.x1 - w.x0) * (w.y1 - w.y0);
    // A window with nothing of it inside the image is a failed joint.
    if (area == 0 || image == nullptr)
        return 0;
    int fill = count_box_pixels(image, w.x0, w.y0, w.x1, w.y1, threshold, false) * 100 / area;
    if (fill <= limit && shift > 0)
    {
        const int move = SlideOffset(image, w, direction, shift, threshold);
        if (direction == 'e' || direction == 'w')
        {
            w.x0 += move;
            w.x1 += move;
        }
        else
        {
            w.y0 += move;
            w.y1 += move;
        }
        // The area is still that of the unmoved window, so a part that slid out of the image
        // counts as empty.
        fill = count_box_pixels(image, w.x0, w.y0, w.x1, w.y1, threshold, mark) * 100 / area;
    }
    else if (mark)
        count_box_pixels(image, w.x0, w.y0, w.x1, w.y1, threshold, true);
    return fill;
}

// Returns the number of failed joints, 0 to 2, and stores it under kResultSolderJoint. The across
// offset and the two end offsets must be in results before the call. A pad length of 0 returns 0
// early and leaves results untouched.
int chip_joint_inspect_post(const std::string& type, int x0, int y0, int x1, int y1, int threshold,
                            int ori, int show, AlgResults& results)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const int padLengthX = g.pads[0];
    const int padLengthY = g.pads[1];
    const int padOffsetX = g.pads[2];
    const int padOffsetY = g.pads[3];
    // The type's joint plane: bit 0 the grey image, bit 1 the second one,
    // neither the graphics plane (which the caller filled with their maximum).
    const unsigned char* image = (g.ledsOn & 1) != 0 ? vram : ((g.ledsOn & 2) != 0 ? vram2 : gram);
    // This is the plane that gets measured, so the thinning stays in it after the return, and a
    // second call on the same pixels would thin them further.
    unsigned char* thinned = const_cast<unsigned char*>(image);
    const bool fast = get_fast_flag() != 0;
    const bool draw = (show != 0 && !fast) || in_database_editor();
    if (padLengthX == 0 || padLengthY == 0)
        return 0;
    log_printf("chip_joint_inspect_post: (%3d %3d) -> (%3d %3d)", x0, y0, x1, y1);
    int limit = 0, p98 = 0, p99 = 0, p28 = 0, p29 = 0;
    get_cur_dev_thresh_set1(&limit, &p98, &p99, &p28, &p29);
    // 100 times the box's centre, to match offsets held in hundredths of a pixel: x0 100 and x1
    // 141 give 12050, and an offset of 250 puts the centre at 118.
    const int cx = 50 * (x0 + x1);
    const int cy = 50 * (y0 + y1);
    const int halfBodyX = static_cast<int>(g.bodyLengthX / 2);
    const int halfBodyY = static_cast<int>(g.bodyLengthY / 2);
    int fill1 = 0, fill2 = 0, shift = 0;
    if (angle_is_90_or_270(ori))
    {
        // Ends left and right.
        const int x = (cx - results[kResultAcrossOffset]) / 100;
        const int j1y = (cy - results[kResultEndOffset1]) / 100;
        const int j2y = (cy - results[kResultEndOffset2]) / 100;
        // The inner max keeps the upper bound from falling below 0, which std::clamp needs. A
        // padLengthX of 30 holds a padOffsetY of 20 to 15.
        shift = std::clamp(padOffsetY, 0, std::max(padLengthX / 2, 0));
        const int left = x - halfBodyX - padOffsetX;
        const int right = x + halfBodyX + padOffsetX;
        const int hy = padLengthY / 2;
        // Both ends are thinned over their slide range before either is measured, so a window that
        // slides still meets thinned pixels.
        thin_joint_window(thinned, left - padLengthX - shift, j1y - hy, left, j1y + hy, threshold);
        thin_joint_window(thinned, right - shift, j2y - hy, right + padLengthX + shift, j2y + hy,
                          threshold);
        fill1 = measure_joint_window(image, {left - padLengthX, j1y - hy, left, j1y + hy}, 'w',
                                     shift, threshold, limit, draw);
        fill2 = measure_joint_window(image, {right, j2y - hy, right + padLengthX, j2y + hy}, 'e',
                                     shift, threshold, limit, draw);
        if (draw && !fast)
        {
            display_set_colour(4);
            dsp_int(fill1, x + padLengthX - halfBodyX, j1y - halfBodyY - 12);
            dsp_int(fill2, x + halfBodyX, j2y - halfBodyY - 12);
        }
        record_chip_joint(x, j1y, type, 0, fill1, limit);
        record_chip_joint(x, j2y, type, 2, fill2, limit);
    }
    else
    {
        // Ends top and bottom.
        const int j1x = (cx - results[kResultEndOffset1]) / 100;
        const int j2x = (cx - results[kResultEndOffset2]) / 100;
        const int y = (cy - results[kResultAcrossOffset]) / 100;
        shift = std::clamp(padOffsetX, 0, std::max(padLengthY / 2, 0));
        const int top = y - halfBodyY - padOffsetY;
        const int bottom = y + halfBodyY + padOffsetY;
        const int hx = padLengthX / 2;
        thin_joint_window(thinned, j1x - hx, top - padLengthY - shift / 2, j1x + hx,
                          top + shift / 2, threshold);
        thin_joint_window(thinned, j2x - hx, bottom - shift / 2, j2x + hx,
                          bottom + padLengthY + shift / 2, threshold);
        fill1 = measure_joint_window(image, {j1x - hx, top - padLengthY, j1x + hx, top}, 'n', shift,
                                     threshold, limit, draw);
        fill2 = measure_joint_window(image, {j2x - hx, bottom, j2x + hx, bottom + padLengthY}, 's',
                                     shift, threshold, limit, draw);
        if (draw && !fast)
        {
            display_set_colour(4);
            dsp_int(fill1, j1x + halfBodyX, y - halfBodyY + 2);
            dsp_int(fill2, j2x + halfBodyX, y + halfBodyY + 2);
        }
        record_chip_joint(j1x, y, type, 1, fill1, limit);
        record_chip_joint(j2x, y, type, 3, fill2, limit);
    }
    if (!fast)
    {
        display_set_colour(4);
        for (int i = 0; i < shift; ++i)
        {
            display_point(x0 + i, y0 + i);
            display_point(x0 - i, y0 - i);
        }
    }
    const int failed = (fill1 < limit ? 1 : 0) + (fill2 < limit ? 1 : 0);
    results[kResultSolderJoint] = failed;
    // Only types starting with 'r' or 'c' can lose their presence here. With limit 60 both fills
    // must be under 40: 30 and 35 clear it, while 30 and 45 are two failed joints that leave it as
    // it was.
    if ((type.starts_with('r') || type.starts_with('c')) && fill1 < 2 * limit / 3 &&
        fill2 < 2 * limit / 3)
        results[kResultPresence] = 0;
    return failed;
}
