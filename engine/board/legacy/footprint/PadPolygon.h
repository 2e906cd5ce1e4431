#pragma once
// A convex polygon of floating-point corners, used to measure how much of one
// footprint shape overlaps another. The order of the corners decides which
// side of each edge is inside: Intersect keeps the right-hand side of this
// polygon's edges in a y-up frame, so its corners must run clockwise there.

#include <vector>

class PadPolygon
{
public:
    struct Corner
    {
        double x = 0.0;
        double y = 0.0;
    };

    // count corners at (0, 0), for the caller to fill; a negative count is 0.
    explicit PadPolygon(int count);

    int Count() const { return static_cast<int>(corners_.size()); }
    const Corner& At(int index) const { return corners_[static_cast<std::size_t>(index)]; }

    // Sets corner index (0 .. count - 1) and returns 1; any other index
    // returns 0 and changes nothing.
    int SetPoint(int index, double x, double y);

    // Clips the polygon in place to the half-plane a x + b y + c >= 0; the
    // corner count changes with it (0 when nothing is left).
    void ClipHalfPlane(double a, double b, double c);

    // other clipped by every edge of this polygon: their intersection.
    PadPolygon Intersect(const PadPolygon& other) const;

    // The enclosed area; 0 without corners.
    double Area() const;

    // Draws the closed outline on the engine display in the colour, each
    // coordinate truncated and divided by scale (integer division). Nothing
    // is drawn without a display or with a scale below 1.
    void Draw(int colour, int scale) const;

private:
    std::vector<Corner> corners_;
};
