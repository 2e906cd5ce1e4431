/*
 * Chains edge searches outwards from the box centre to find a chip's contacts, then turns the
 * distances and greys into a pass or fail score. One path serves both image orientations: a frame
 * says which image axis runs along the chip, and the helpers swap coordinates to suit. Most
 * searches start from an edge found earlier, so the order of the measures matters. Body, lead and
 * pad lengths come from the scan context's current geometry, which must be filled in beforehand.
 * The score works from the finished measures and the limits handed to it, without reading the
 * image again.
 */
#include "engine/components/chip/ChipContacts.h"

#include "engine/components/chip/measures/ChipMeasures.h"

#include "engine/board/legacy/editor/EditorState.h"
#include "engine/board/legacy/library/TypeMaintenance.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int kBrightPad = 230;

struct Frame
{
    // The lengths below are already swapped to match this flag, so the measuring code tests the
    // flag and not the angle.
    bool alongX = false;
    int bodyAlong = 0, bodyAcross = 0, leadAlong = 0;
};

// n samples along the chip's axis from (across, along), averaged over band
// lines; three-point sums twice. Empty for n below 1.
std::vector<int> AlongProfile(const Frame& f, int across, int along, int n, int band)
{
    // A run longer than the image is cut, so the profile can be shorter than asked and its own
    // size is what a search must go by.
    n = std::min(n, f.alongX ? XS : YS);
    if (n < 1)
        return {};
    std::vector<int> p(static_cast<std::size_t>(n), 0);
    band = std::max(band, 1);
    if (f.alongX)
        get_h_ruler_clipped(std::max(along, 0), across, n, p.data(), 1, 1, band);
    else
        get_v_ruler_clipped(across, std::max(along, 0), n, p.data(), 1, 1, band);
    smooth3_sum_twice(p.data(), n);
    return p;
}

std::vector<int> AcrossProfile(const Frame& f, int across, int along, int n, int band)
{
    // Turning the frame and swapping the two coordinates lets the same reader run across the chip:
    // the along value becomes the fixed line and the across value the start.
    Frame turned = f;
    turned.alongX = !f.alongX;
    return AlongProfile(turned, along, across, n, band);
}

int Edge(const std::vector<int>& p, int searched, bool rising)
{
    // Holding the search to the samples present covers profiles cut at the image size, and makes
    // an empty profile a search of length 0.
    return profile_edge_position(p, std::min(searched, static_cast<int>(p.size())), rising);
}

// Mean and sigma of the region given in the chip's frame.
void Region(const Frame& f, int a1, int a2, int c1, int c2, int colour, int* mean, int* sigma)
{
    display_set_colour(colour);
    if (f.alongX)
        box_hist_mean_sigma(std::min(a1, a2), std::min(c1, c2), std::max(a1, a2), std::max(c1, c2),
                            mean, sigma, 1, colour);
    else
        box_hist_mean_sigma(std::min(c1, c2), std::min(a1, a2), std::max(c1, c2), std::max(a1, a2),
                            mean, sigma, 1, colour);
}

// Grey levels 0-229 and 230-254 of a pad box (histogram smoothed twice).
std::array<int, 2> PadCounts(const Frame& f, int across, int along, int lenAcross, int lenAlong)
{
    std::array<int, HISTOGRAM_BINS> hist{};
    const int a1 = along - lenAlong / 2, a2 = along + lenAlong / 2;
    const int c1 = across - lenAcross / 2, c2 = across + lenAcross / 2;
    if (f.alongX)
        hist_box_clipped(a1, c1, a2, c2, hist.data(), 0);
    else
        hist_box_clipped(c1, a1, c2, a2, hist.data(), 0);
    smooth3_twice(hist.data(), 256);
    std::array<int, 2> counts{};
    // Level 255 is left out of both counts, although the smoothing has already let it spread into
    // its neighbours.
    for (int i = 0; i < 255; ++i)
        counts[i < kBrightPad ? 0 : 1] += hist[static_cast<std::size_t>(i)];
    return counts;
}

} // namespace

ChipContactMeasures measure_chip_contacts(int x1, int y1, int x2, int y2, int orientation)
{
    const CurTypeGeometry& geo = scan_context().road.dispatch.geometry;
    Frame f;
    f.alongX = orientation == 90 || orientation == 270;
    f.bodyAlong = static_cast<int>(f.alongX ? geo.bodyLengthX : geo.bodyLengthY);
    f.bodyAcross = static_cast<int>(f.alongX ? geo.bodyLengthY : geo.bodyLengthX);
    f.leadAlong = f.alongX ? geo.leads[0] : geo.leads[1];
    const int padAcross = f.alongX ? geo.pads[1] : geo.pads[0];
    const int padAlong = f.alongX ? geo.pads[0] : geo.pads[1];
    const int padOffset = f.alongX ? geo.pads[2] : geo.pads[3];

    ChipContactMeasures m;
    m.along1 = f.alongX ? x1 : y1;
    m.along2 = f.alongX ? x2 : y2;
    m.across1 = f.alongX ? y1 : x1;
    m.across2 = f.alongX ? y2 : x2;
    m.boxX1 = x1;
    m.boxY1 = y1;
    m.centreAlong = (m.along1 + m.along2) / 2;
    m.centreAcross = (m.across1 + m.across2) / 2;
    const int ca = m.centreAlong, cc = m.centreAcross;
    const int a2 = m.along2, a1 = m.along1;
    const int B = f.bodyAlong, L = f.leadAlong;
    const int extent = a2 - a1;
    const int width = m.across2 - m.across1;

    // Starts at the box centre and looks for the rise towards the higher coordinates. With centre
    // 100 and M 1200, the near contact starts at 112.
    m.m = Edge(AlongProfile(f, cc, ca, extent / 2, f.bodyAcross), B / 2, true);
    const int nearStart = ca + m.m / 100;
    m.n =
        std::max(Edge(AlongProfile(f, cc, nearStart, std::min(2 * L, a2 - nearStart), f.bodyAcross),
                      2 * L, false),
                 300);
    // The near contact's outer end less half the body gives the chip centre: 112 + 8 - 20 = 100
    // for N 800 and a body of 40. If that body would begin before the box, the box centre is used
    // instead.
    m.g = nearStart + m.n / 100 - B / 2;
    if (m.g - B / 2 < a1)
        m.g = ca;
    const int g = m.g;
    m.o = Edge(AlongProfile(f, cc, g - B / 2, std::min(2 * L, a2 + B / 2 - g), f.bodyAcross), 2 * L,
               false);
    const int farInner = g - B / 2 + m.o / 100;
    // Length of the run that ends at the far contact's inner edge and is searched for its outer
    // end; at least 1, so that there is a sample to read.
    const int X = std::max(std::min(2 * L, B / 2 + 2 * L + a2 - m.o / 100 - g), 1);
    m.p = Edge(AlongProfile(f, cc, farInner - X, X, f.bodyAcross), X, true);
    // An edge within two pixels of twice the lead length is pulled back by one pixel: with a lead
    // of 10, a P of 1900 becomes 1800.
    if (std::abs(m.p - 200 * L) <= 200)
        m.p -= 100;
    const int nearMiddle = nearStart + m.n / 200;
    m.q =
        Edge(AcrossProfile(f, cc, nearMiddle, std::min(width / 2 + 4, f.bodyAcross - 2), m.n / 100),
             width, false);
    // Q is counted from the box centre, so the far side less half the body's width estimates the
    // chip's centre across; the searches below start from it.
    m.h = cc + m.q / 100 - f.bodyAcross / 2;
    const int h = m.h;
    const int farBand = std::max(2 * L - m.p / 100, 1);
    const std::vector<int> r = AcrossProfile(
        f, h, farInner - farBand / 2, std::min(f.bodyAcross - 2, m.across2 - h + 4), farBand);
    m.r = Edge(r, static_cast<int>(r.size()), false);
    // Samples from four pixels outside the box up to h, no more than the run above held. S and U
    // are counted from h - k, which is why h - k is added back wherever they are used.
    const int k = std::max(std::min(static_cast<int>(r.size()), h - m.across1 + 4), 0);
    m.s = Edge(AcrossProfile(f, h - k, nearMiddle, k, m.n / 100), k, true);
    const int farStartBand = std::max(X - m.p / 100, 1);
    m.u = Edge(AcrossProfile(f, h - k, farInner - farStartBand / 2, k, farStartBand), k, true);
    // Finds the far end a second time, now from the box edge inwards; the near end follows the
    // same idea from the contact's start to the box end. The score compares these with the first
    // measures.
    m.beyondFar = Edge(AlongProfile(f, h, a1, std::abs(farInner - a1), f.bodyAcross),
                       std::abs(farInner - a1), true);
    m.beyondNear =
        Edge(AlongProfile(f, h, nearStart, a2 - nearStart, f.bodyAcross), a2 - nearStart, false);

    // The four regions: the near contact and the band beside it towards
    // the body, the far contact and the band beside it towards the body.
    const int shift = X / 2 + 1;
    // Q counts from the box centre and R from h, so the near and far regions end at different
    // sums.
    Region(f, nearStart, nearStart + m.n / 100, h - k + m.s / 100, cc + m.q / 100, 5, &m.means[0],
           &m.sigmas[0]);
    Region(f, nearStart - shift, nearStart + m.n / 100 - shift, h - k + m.s / 100, cc + m.q / 100,
           4, &m.means[1], &m.sigmas[1]);
    Region(f, farInner - farStartBand, farInner, h - k + m.u / 100, h + m.r / 100, 5, &m.means[2],
           &m.sigmas[2]);
    Region(f, farInner - farStartBand + shift, farInner + shift, h - k + m.u / 100, h + m.r / 100,
           4, &m.means[3], &m.sigmas[3]);
    if (padAcross != 0 && padAlong != 0)
    {
        m.padsMeasured = true;
        m.padCounts[0] = PadCounts(f, cc, ca - padOffset, padAcross, padAlong);
        m.padCounts[1] = PadCounts(f, cc, ca + padOffset, padAcross, padAlong);
    }
    return m;
}

int chip_contact_shape_score(const ChipContactMeasures& m, const ChipContactLimits& limits)
{
    const int B = limits.bodyAlong;
    const int L = limits.leadAlong;
    // Outer end to outer end, the chip centre cancelling out. For body 40, lead 10, O 900 and P
    // 1100 it is 40 + 20 - 9 - 11 = 40, inside the accepted 36 to 48. Clearing the lowest bit
    // matches the two halved bodies in the measures.
    const int length = (B & ~1) + 2 * L - m.o / 100 - m.p / 100;
    const bool lengthFailed = length < B - 4 || length > B + 8;
    // Distance of the far outer end from the box start, and below it that of the near outer end
    // from the box end. Either one under the minimum means the chip lies too close to the edge of
    // its box.
    const int d1 = std::abs(m.o / 100 - 2 * L - B / 2 + m.p / 100 + m.g - m.along1);
    const int d2 = std::abs(m.centreAlong + m.m / 100 + m.n / 100 - m.along2);
    // Disagreement between the two ways each end was found; five whole pixels or more count
    // against the shape.
    const int l1 =
        std::abs(m.g + m.o / 100 + m.p / 100 - m.beyondFar / 100 - 2 * L - B / 2 - m.along1);
    const int l2 = std::abs(m.n / 100 - m.beyondNear / 100);
    const int cm = std::abs(m.means[1] - m.means[3]);
    const int m1 = (m.means[0] + m.means[2]) / 2;
    std::array<bool, 2> padFailed{};
    int points = lengthFailed ? 2 : 0;
    if (m.padsMeasured)
        for (std::size_t i = 0; i < 2; ++i)
        {
            padFailed[i] = m.padCounts[i][1] > m.padCounts[i][0];
            points += padFailed[i] ? 1 : 0;
        }
    // The pads and this body contrast weigh 1 and the rest 2, so one weak sign alone still passes,
    // while two of them or a single strong one fail.
    points += cm > 99 ? 1 : 0;
    points += m1 < limits.minimumGrey ? 2 : 0;
    points += d1 < limits.minimumEnd ? 2 : 0;
    points += d2 < limits.minimumEnd ? 2 : 0;
    points += l1 >= 5 ? 2 : 0;
    points += l2 >= 5 ? 2 : 0;
    // Figures are drawn left of the box in the editor alone and have no effect on the score.
    if (in_database_editor())
    {
        const int x = m.boxX1 - 70;
        const int y = m.boxY1;
        char text[32];
        const auto put = [&](const char* format, int value, int row)
        {
            std::snprintf(text, sizeof text, format, value);
            dsp_str(text, x, row);
        };
        put("len %d", lengthFailed ? 1 : 0, y - 20);
        put(" m1 %d", m1, y - 10);
        put(" l1 %d", l1, y + 10);
        put(" d1 %d", d1, y + 20);
        put(" d2 %d", d2, y + 30);
        put(" cm %d", cm, y - 30);
        put(" p1 %d", padFailed[0] ? 1 : 0, y - 40);
        put(" p2 %d", padFailed[1] ? 1 : 0, y - 50);
        put(" l2 %d", l2, y + 40);
    }
    return points < 2 ? 100 : 0;
}
