#pragma once
// How much of each lead's outline lies on its pad: the nominal pad
// rectangles of a two-lead, three-lead or four-sided package, the lead
// rectangles moved by a measured offset and turned by a measured angle about
// the package centre, and the smallest pad/lead overlap area. Integer microns,
// x right, y up, origin at the package centre; half(v) truncates toward 0.
// Coordinates are held within +-kOutlineCoordinateLimit (half a metre), which
// keeps every product of the intersection in 64 bits.

#include <array>
#include <cstdint>

constexpr std::int32_t kOutlineCoordinateLimit = 1 << 19;

struct OutlinePoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Four corners in perimeter order (top-left, top-right, bottom-right,
// bottom-left).
using OutlineRect = std::array<OutlinePoint, 4>;

struct OutlineDoublePoint
{
    double x = 0.0;
    double y = 0.0;
};

// One overlap computation's scratch, on the caller's stack. Two rectangles'
// crossings and corners give at most 24 points, so nothing is ever dropped.
struct OutlineWorkspace
{
    static constexpr int kMostPoints = 24;
    std::array<OutlinePoint, kMostPoints> points{};
    std::array<double, kMostPoints> angles{};
    int count = 0;
};

// Turns the corners about the origin by angle radians (each coordinate
// truncated toward zero).
void RotateRectangle(OutlineRect& corners, double angle);

// 0: the segments P1P2 and P3P4 do not meet; 1: they meet in one point
// (the nearest integer point written to crossing); 2: they are collinear.
int SegmentIntersection(OutlinePoint p1, OutlinePoint p2, OutlinePoint p3, OutlinePoint p4,
                        OutlinePoint* crossing);

// 1 when the point lies inside the polygon (crossing test toward +x), else 0.
int PointInPolygon(const OutlineDoublePoint* polygon, int count, OutlineDoublePoint point);

// The overlap polygon of two rectangles into the workspace, its points in
// ascending angle about their centre.
void IntersectRectangles(OutlineWorkspace& work, const OutlineRect& a, const OutlineRect& b);

// The area of the workspace's overlap polygon (0 without points), held to
// the range of int32.
std::int32_t PolygonArea(const OutlineWorkspace& work);

// The smallest pad/lead overlap of a two-lead package (values: pad and lead
// SizeX, SizeY, Pitch), the leads moved by (dx, dy) and turned by angle
// radians. With an offset or angle the pair of the smallest overlap (1 or 2;
// 2 when equal) becomes the best outline index.
std::int32_t TwoLeadOverlap(std::int32_t padSizeX, std::int32_t padSizeY, std::int32_t padPitch,
                            std::int32_t leadSizeX, std::int32_t leadSizeY, std::int32_t leadPitch,
                            std::int32_t dx, std::int32_t dy, double angle);

// The same for a three-lead package (pads 1 and 2 in one column, pad 3
// opposite); the best outline index is the highest pair of the smallest.
std::int32_t ThreeLeadOverlap(std::int32_t padSizeX, std::int32_t padSizeY, std::int32_t padPitchX,
                              std::int32_t padPitchY, std::int32_t leadSizeX,
                              std::int32_t leadSizeY, std::int32_t leadPitchX,
                              std::int32_t leadPitchY, std::int32_t dx, std::int32_t dy,
                              double angle);

// One side of a four-sided package: pad (or lead) width along the row and
// depth across it, the rows' pitches and counts, and the distances between
// the north and south rows (X) and the east and west columns (Y).
struct MultiLeadSides
{
    std::int32_t width = 0, depth = 0;
    std::int32_t nPitch = 0, sPitch = 0, ePitch = 0, wPitch = 0;
    std::int32_t nPins = 0, sPins = 0, ePins = 0, wPins = 0;
    std::int32_t rowXDistance = 0, rowYDistance = 0;
};

// The smallest overlap of the first and last pad/lead pair of each side with
// leads (N, S, E, W). A side with leads but no pads overlaps nothing.
std::int32_t MultiLeadOverlap(const MultiLeadSides& pads, const MultiLeadSides& leads,
                              std::int32_t dx, std::int32_t dy, double angle);

// The board orientation (degrees) the coverage checks use; 0 at start.
void set_coverage_orientation(int degrees);
int get_coverage_orientation();
// The pair (1-8) of the smallest overlap of the last displaced computation.
void set_best_outline_index(int index);
int get_best_outline_index();
