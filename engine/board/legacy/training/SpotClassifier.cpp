// The spot classifier: polarity from the centre's mean, four edge walks with
// a 3 x 3 edge kernel, and a circle through three edge points.

#include "engine/board/legacy/training/SpotClassifier.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// Turns an image position into a spot's radius and polarity. Classify moves the position inside
// the image, sets polarity_ and stores what Walk measures in edges_; FitCircle then derives radius
// and centre from those distances, so it depends on the walks having run. The free functions apply
// this to the current image and share spotResult: spot_classify writes it, the radius and polarity
// calls read it, and both give 0 until a first classification.
constexpr int kSpotBrightMean = 161;
constexpr int kSpotEdgeResponse = 130;
constexpr int kSpotMaxSteps = 51;
constexpr int kSpotNoEdgeRadius = 10;

struct SpotResult
{
    int radius = 0;
    int polarity = 0;
};
SpotResult spotResult;

// Does no range check: Classify's clamp and Walk's border test keep the kernel's neighbours inside
// the image.
int SpotPixel(const unsigned char* image, int pitch, int x, int y)
{
    return image[static_cast<long>(y) * pitch + x];
}

} // namespace

CSpotClassifier::CSpotClassifier(int width, int height) : height_(height), width_(width) {}

int CSpotClassifier::Walk(const unsigned char* image, int pitch, int x, int y, int dx, int dy,
                          int slot) const
{
    // Horizontal walks use the kernel (1 0 -1 / 2 0 -2 / 1 0 -1), vertical
    // ones its transpose; a dark spot negates it, which |mean| leaves alone.
    const int sign = polarity_ == 1 ? 1 : -1;
    // Starts at zero, so the means at steps 0 and 1 are still divided by 3 and come out low.
    int ring[3] = {0, 0, 0};
    bool edgeSeen = false;
    int bestResponse = 0;
    int bestStep = 0;
    for (int step = 0; step < kSpotMaxSteps; ++step)
    {
        const int px = x + step * dx;
        const int py = y + step * dy;
        int response = 0;
        if (dx != 0)
        {
            for (int r = -1; r <= 1; ++r)
            {
                const int weight = r == 0 ? 2 : 1;
                response += weight * (SpotPixel(image, pitch, px - 1, py + r) -
                                      SpotPixel(image, pitch, px + 1, py + r));
            }
        }
        else
        {
            for (int c = -1; c <= 1; ++c)
            {
                const int weight = c == 0 ? 2 : 1;
                response += weight * (SpotPixel(image, pitch, px + c, py - 1) -
                                      SpotPixel(image, pitch, px + c, py + 1));
            }
        }
        ring[step % 3] = sign * response;
        const int v = std::abs((ring[0] + ring[1] + ring[2]) / 3);
        // The last three responses must sum to at least 393. With a sharp edge of contrast 100
        // after step k, the responses are 400 at k and k+1, and the means run 133, 266, 266, 133,
        // 0.
        if (v > kSpotEdgeResponse)
        {
            edgeSeen = true;
            // The strict comparison keeps the first of equal peaks: step k+1 in that example,
            // reported when the mean drops at k+4.
            if (v > bestResponse)
            {
                bestResponse = v;
                bestStep = step;
            }
        }
        else if (edgeSeen)
        {
            return bestStep + ((slot % 2 == 0) ? 1 : -1);
        }
        const int nx = px + dx;
        const int ny = py + dy;
        // Stops while the kernel still fits and returns the distance walked, whether or not an
        // edge was seen.
        if (nx <= 1 || ny <= 1 || nx >= width_ - 2 || ny >= height_ - 2)
            return step;
    }
    return 0;
}

int CSpotClassifier::Classify(const unsigned char* image, int x, int y, int pitch)
{
    std::fill(std::begin(edges_), std::end(edges_), 0);
    radius_ = 0;
    if (image == nullptr || width_ < 9 || height_ < 9)
        return radius_;
    if (pitch <= 0)
        pitch = width_;
    // std::clamp needs its lower bound not above the upper one, which the minimum size of 9
    // guarantees.
    x = std::clamp(x, 4, width_ - 4);
    y = std::clamp(y, 4, height_ - 4);
    int sum = 0;
    for (int r = -1; r <= 1; ++r)
        for (int c = -1; c <= 1; ++c)
            sum += SpotPixel(image, pitch, x + c, y + r);
    // Integer division: a sum of 1449 gives 161 and counts as bright, 1448 gives 160 and counts as
    // dark.
    polarity_ = sum / 9 < kSpotBrightMean ? 0 : 1;
    const int directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int slot = 0;
    for (const auto& d : directions)
    {
        const int distance = Walk(image, pitch, x, y, d[0], d[1], slot);
        if (distance != 0 && slot < 4)
            edges_[slot++] = distance;
    }
    // Set before the fit, because FitCircle leaves the centre alone when it falls back to the
    // fixed radius.
    centreX_ = x;
    centreY_ = y;
    FitCircle(x, y);
    return radius_;
}

int CSpotClassifier::FitCircle(int x, int y)
{
    const int r = edges_[0];
    const int l = edges_[1];
    const int d = edges_[2];
    const int u = edges_[3];
    if ((r == 0 && l == 0) || (d == 0 && u == 0))
    {
        radius_ = kSpotNoEdgeRadius;
        return 0;
    }
    double p[3][2];
    // The axis with the longest walk gives two points, the other axis its longer side; a tie takes
    // the vertical pair. From (100, 100) with r = l = 20 and d = u = 18 the points are (120, 100),
    // (80, 100) and (100, 82), giving centre (100, 102) and radius 20.
    if (std::max(d, u) < std::max(r, l))
    {
        p[0][0] = x + r, p[0][1] = y;
        p[1][0] = x - l, p[1][1] = y;
        p[2][0] = x, p[2][1] = u < d ? y + d : y - u;
    }
    else
    {
        p[0][0] = x, p[0][1] = y + d;
        p[1][0] = x, p[1][1] = y - u;
        p[2][0] = l < r ? x + r : x - l, p[2][1] = y;
    }
    const double ax = p[0][0], ay = p[0][1], bx = p[1][0], by = p[1][1], cx = p[2][0], cy = p[2][1];
    const double det = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    // Points on one line have no circle through them, and the divisions below would be by zero.
    if (std::fabs(det) < 1e-9)
    {
        radius_ = kSpotNoEdgeRadius;
        return 0;
    }
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    centreX_ = static_cast<int>((a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / det);
    centreY_ = static_cast<int>((a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / det);
    // Measured from the centre already cut to whole pixels, then cut itself.
    radius_ = static_cast<int>(std::hypot(ax - centreX_, ay - centreY_));
    return 1;
}

int spot_classify(int x, int y, int /*ignored*/)
{
    CSpotClassifier classifier(XS, YS);
    spotResult.radius = classifier.Classify(vram, x, y, image_pitch);
    spotResult.polarity = classifier.Polarity();
    return 1;
}

int spot_radius_scaled()
{
    // The scale's units per pixel, whole, then the radius: the ratio first.
    const std::optional<double> unitsPerPixel = scale_link().PixelsToMicronsX(1.0);
    if (!unitsPerPixel.has_value())
    {
        legacy_output::Log("spot_radius_scaled: no scales, radius %d in pixels", spotResult.radius);
        return spotResult.radius;
    }
    // The ratio loses its fraction before multiplying: radius 12 at 15.8 units per pixel gives 12
    // * 15 = 180.
    return spotResult.radius * static_cast<int>(*unitsPerPixel);
}

int spot_polarity()
{
    return spotResult.polarity;
}

int round_half_away(double value)
{
    // 2.5 becomes 3 and -2.5 becomes -3, whatever the current rounding mode.
    return static_cast<int>(std::lround(value));
}
