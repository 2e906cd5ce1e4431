/*
 * Looks in a pad box for a round bright spot that is matched by a spot of similar size in the
 * second plane. Each plane is thresholded locally and compared with one reference image, and the
 * connected areas that differ become candidates. Both passes write the same ballImage buffer,
 * which works because the candidates are returned as a separate list of boxes.
 */
#include "engine/components/transistor/TransistorImageOps.h"
#include "engine/components/transistor/TransistorInspector.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/inspection/legacy/algorithms/BoxImageOps.h"

#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kLocalWindow = 20;
constexpr int kDifference = 10;
constexpr int kBrightDisc = 200;
// Largest allowed gap between width and height: 20 by 25 passes, 20 by 26 does not.
constexpr int kRoundness = 5;
constexpr int kSizeMatch = 12;
constexpr int kCompareDisplayBit = 0x10; // Proc1: compare with the display image

} // namespace

// The difference boxes of the local-threshold image of the pad box of
// `source` against the compare image, kept when they lie more than a pixel
// inside the pad box and are at least the minimum sizes.
static std::vector<DifferenceBox> BallCandidates(std::vector<unsigned char>& thresholded,
                                                 const unsigned char* source,
                                                 const unsigned char* compare, int x1, int y1,
                                                 int x2, int y2, int minW, int minH)
{
    local_threshold_image(x1, y1, x2, y2, source, thresholded.data(), 0, 0, kLocalWindow,
                          kLocalWindow, 0);
    std::vector<DifferenceBox> kept;
    // The pad box includes x2 and y2 while compare_box_images excludes its ends, hence the + 1.
    // With x1 = 100 and x2 = 140 a kept box spans columns 102 to 138 at most, so areas touching
    // the border drop out.
    for (const DifferenceBox& b :
         compare_box_images(thresholded.data(), compare, x1, y1, x2 + 1, y2 + 1, kDifference))
        if (b.x1 > x1 + 1 && b.y1 > y1 + 1 && b.x2 - 1 < x2 - 1 && b.y2 - 1 < y2 - 1 &&
            b.Width() >= minW && b.Height() >= minH)
            kept.push_back(b);
    return kept;
}

// Returns 1 when at least one pair matches with a ring contrast above t. The search goes on after
// a match, so that further pairs are drawn too.
int CTransistorInspector::FindBallsInPad(int x1, int y1, int x2, int y2, int t)
{
    if (vram == nullptr || XS <= 0 || YS <= 0)
        return 0;
    // The thresholded picture goes to a buffer of its own: written over its
    // source it would be compared with itself.
    std::vector<unsigned char>& thresholded = ballImage;
    // The comparison indexes by whole-image coordinates, so the buffer must cover the full image
    // although only the pad box is searched.
    thresholded.resize(static_cast<std::size_t>(XS) * static_cast<std::size_t>(YS));
    const unsigned char* compare = (type.proc[0] & kCompareDisplayBit) != 0 ? gram : vram;
    if (compare == nullptr)
        return 0;
    const int PX = type.padLenX, PY = type.padLenY;
    int result = 0;
    // The minimum is a sixth of the pad here and a quarter in the second plane: a 60 by 36 pad
    // asks for 10 by 6, then 15 by 9.
    for (const DifferenceBox& b :
         BallCandidates(thresholded, vram, compare, x1, y1, x2, y2, PX / 6, PY / 6))
    {
        if (std::abs(b.Width() - b.Height()) > kRoundness || disc_mean(compare, b) <= kBrightDisc)
            continue;
        if (transistor_drawing())
        {
            display_set_colour(6);
            display_box(b.x1, b.y1, b.x2, b.y2);
        }
        // A first-plane spot alone never counts, so without a second plane the result stays 0.
        if (vram2 == nullptr)
            continue;
        for (const DifferenceBox& c :
             BallCandidates(thresholded, vram2, compare, x1, y1, x2, y2, PX / 4, PY / 4))
        {
            // The contrast is taken from the compare image at the place found in the second plane,
            // not from the second plane itself.
            const int r = ring_contrast(compare, c);
            char text[24];
            const bool ball = r > t && std::abs(c.Width() - b.Width()) <= kSizeMatch &&
                              std::abs(c.Height() - b.Height()) <= kSizeMatch;
            if (ball)
            {
                if (transistor_drawing())
                {
                    display_set_colour(3);
                    display_box(c.x1, c.y1, c.x2, c.y2);
                }
                std::snprintf(text, sizeof text, "ball: %d", r);
                result = 1;
            }
            else
                std::snprintf(text, sizeof text, "%d", r);
            if (transistor_drawing())
            {
                display_set_colour(4);
                dsp_str(text, x1, y1 - 20);
            }
        }
    }
    return result;
}
