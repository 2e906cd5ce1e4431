/*
 * Scores how well three transistor leads stand out from their surroundings, and how well they lie
 * against each other. The three contrast scores share one path: LeadStatistics measures a lead box
 * and the frame around it, Score turns the figures into per-lead scores, and OverallScore combines
 * the leads. They differ in the size of the frame, in whether sigmas count and in which figure is
 * returned. They overwrite the same member arrays, so those hold the figures of the latest run.
 * TriangleOverlapScore works from lead positions and type dimensions and leaves the arrays alone.
 */
#include "engine/components/transistor/TransistorInspector.h"

#include "engine/board/legacy/footprint/PadPolygon.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/inspection/legacy/algorithms/BoxImageOps.h"

#include <algorithm>
#include <vector>

// The box is clipped to the image first, so one hanging over the edge is measured on its visible
// part; with nothing left, or no image, mean and sigma stay 0.
void CTransistorInspector::BoxMeanSigma(int x1, int y1, int x2, int y2, int* mean, int* sigma) const
{
    *mean = 0;
    *sigma = 0;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS);
    y2 = std::min(y2, YS);
    if (measureImage == nullptr || x2 <= x1 || y2 <= y1)
        return;
    std::vector<int> histogram(HISTOGRAM_BINS, 0);
    hist_box_stepped(measureImage, x1, y1, x2, y2, histogram.data(), 1, 0);
    hist_mean_sigma(histogram.data(), 256, mean, sigma);
}

void CTransistorInspector::LeadStatistics(const LeadSet& s, int lead, int left, int right, int up,
                                          int down)
{
    const auto i = static_cast<std::size_t>(lead);
    const int lx = LeadX(s, lead), ly = LeadY(s, lead);
    // Half lengths are cut to whole numbers: a lead length of 15 gives 7 either side of the
    // centre. The frame distances are measured from that same centre.
    const int ax = type.leadLenX / 2, ay = type.leadLenY / 2;
    BoxMeanSigma(lx - ax, ly - ay, lx + ax, ly + ay, &leadMean[i], &leadSigma[i]);
    hist_frame_region(lx - left, ly - up, lx + right, ly + down, lx - ax, ly - ay, lx + ax, ly + ay,
                      measureImage, &frameMean[i], &frameSigma[i]);
}

int CTransistorInspector::OverallScore(bool withSigmas) const
{
    int leadMeans = 0, frameMeans = 0, frameSigmas = 0;
    for (std::size_t i = 0; i < 3; ++i)
    {
        leadMeans += leadMean[i];
        frameMeans += frameMean[i];
        frameSigmas += frameSigma[i];
    }
    // A mean that divides down to 0 cannot be the divisor, so the stored overallScore is handed
    // back unchanged.
    if (leadMeans / 3 == 0)
        return overallScore;
    // Lead means averaging 200 and frame means averaging 100 give 255 - 127 = 128; a frame
    // brighter than the leads gives a negative contrast.
    const int contrast = 255 - (frameMeans / 3) * 255 / (leadMeans / 3);
    return withSigmas ? contrast - frameSigmas / 3 : contrast;
}

// The per-lead and overall scores of the statistics gathered.
static void Score(CTransistorInspector& o, bool withSigmas)
{
    for (std::size_t i = 0; i < 3; ++i)
    {
        if (o.leadMean[i] == 0)
        {
            o.leadScore[i] = 0;
            continue;
        }
        const int contrast = 255 - o.frameMean[i] * 255 / o.leadMean[i];
        // Half of the lead's sigma but all of the frame's is taken off: means 200 and 50 with
        // sigmas 10 and 8 give 192 - 5 - 8 = 179.
        o.leadScore[i] = withSigmas ? contrast - o.leadSigma[i] / 2 - o.frameSigma[i] : contrast;
    }
}

int CTransistorInspector::PresenceScore(const LeadSet& s)
{
    const int ax = type.padLenX / 2, ay = type.padLenY / 2;
    for (int i = 0; i < 3; ++i)
        LeadStatistics(s, i, ax, ax, ay, ay);
    Score(*this, true);
    overallScore = OverallScore(true);
    return overallScore;
}

int CTransistorInspector::LeadContrastScore(const LeadSet& s)
{
    const int a = type.leadLenX / 2, b = type.leadLenY / 2;
    // The extra reach is capped at 15. Half lengths 10 and 20 give m = 10 and n = 15, so at
    // orientation 0 a pair lead's frame is 15 left, 15 right, 35 up and 20 down.
    const int m = std::min(a, 15), n = std::min(b, 15);
    for (int i = 0; i < 3; ++i)
    {
        const bool pair = i < 2;
        // Left, right, up, down: each frame reaches further toward the body.
        std::array<int, 4> e{};
        switch (orientation)
        {
        case 0:
            e = pair ? std::array{a + m / 2, a + m / 2, b + n, b}
                     : std::array{a + m / 2, a + m / 2, b, b + n};
            break;
        case 90:
            e = pair ? std::array{a + m, a, b + n / 2, b + n / 2}
                     : std::array{a, a + m, b + n / 2, b + n};
            break;
        case 180:
            e = pair ? std::array{a + m / 2, a + m / 2, b, b + n}
                     : std::array{a + m / 2, a + m / 2, b + n, b};
            break;
        default:
            e = pair ? std::array{a, a + m, b + n / 2, b + n / 2}
                     : std::array{a + m, a, b + n, b + n / 2};
            break;
        }
        LeadStatistics(s, i, e[0], e[1], e[2], e[3]);
    }
    Score(*this, true);
    overallScore = OverallScore(true);
    // The best single lead is returned, while the combined figure stays in overallScore.
    return *std::max_element(leadScore.begin(), leadScore.end());
}

int CTransistorInspector::FrameContrastScore(const LeadSet& s)
{
    const int lX = type.leadLenX, lY = type.leadLenY;
    // Takes the larger of about three quarters of the lead length and a quarter of the pad length:
    // 20 and 80 give max(15, 20) = 20.
    const int fx = lX / 4 + lX / 2 >= type.padLenX / 4 ? lX / 4 + lX / 2 : type.padLenX / 4;
    const int fy = lY / 4 + lY / 2 >= type.padLenY / 4 ? lY / 4 + lY / 2 : type.padLenY / 4;
    for (int i = 0; i < 3; ++i)
        LeadStatistics(s, i, fx, fx, fy, fy);
    Score(*this, false);
    overallScore = OverallScore(false);
    return overallScore;
}

// A triangle of points in hundredths, its corners put in the order the
// polygon clipping needs (clockwise when the coordinates are read with y
// upward).
static PadPolygon Triangle(std::array<std::array<double, 2>, 3> p)
{
    const double cross =
        (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
    // For (0,0), (1,0), (0,1) the cross product is 1, so the last two corners change places.
    if (cross > 0)
        std::swap(p[1], p[2]);
    PadPolygon t(3);
    for (int i = 0; i < 3; ++i)
        t.SetPoint(i, p[static_cast<std::size_t>(i)][0], p[static_cast<std::size_t>(i)][1]);
    return t;
}

int CTransistorInspector::TriangleOverlapScore(int /*x1*/, int /*y1*/)
{
    // Both triangles in image hundredths: the expected one hangs from the
    // found lead 3 (the leads are already absolute), so the score measures
    // how well the pair sits against it.
    const double ax = LeadX(leads100, 2);
    const double ay = LeadY(leads100, 2);
    const double BX = 100.0 * type.BX(), BY = 100.0 * type.BY();
    std::array<double, 4> c{};
    // At 0 and 180 the expected pair lies BY away from lead 3 and BX apart; at 90 and 270 it lies
    // BX away and BY apart.
    switch (orientation)
    {
    case 0:
        c = {ax - BX / 2, ay + BY, ax + BX / 2, ay + BY};
        break;
    case 90:
        c = {ax + BX, ay + BY / 2, ax + BX, ay - BY / 2};
        break;
    case 180:
        c = {ax + BX / 2, ay - BY, ax - BX / 2, ay - BY};
        break;
    case 270:
        c = {ax - BX, ay - BY / 2, ax - BX, ay + BY / 2};
        break;
    default:
        ConsolePrintf("Something very wrong\n");
        break;
    }
    const PadPolygon expected = Triangle({{{ax, ay}, {c[0], c[1]}, {c[2], c[3]}}});
    const PadPolygon found = Triangle({{{ax, ay},
                                        {double(LeadX(leads100, 0)), double(LeadY(leads100, 0))},
                                        {double(LeadX(leads100, 1)), double(LeadY(leads100, 1))}}});
    const PadPolygon both = expected.Intersect(found);
    if (transistor_drawing())
    {
        expected.Draw(3, 100);
        found.Draw(4, 100);
        both.Draw(6, 100);
    }
    const double areas = expected.Area() + found.Area();
    if (areas <= 0)
        return 0;
    // Twice the shared area over the summed areas, as a rounded percentage: 400 and 600 sharing
    // 300 give 60, and identical triangles give 100.
    return static_cast<int>(200.0 * both.Area() / areas + 0.5);
}
