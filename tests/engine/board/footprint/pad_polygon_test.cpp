// Convex pad polygons: clipping, intersection and area against
// Boost.Geometry on random convex polygons, and the cases worth naming.

#include "engine/board/legacy/footprint/PadPolygon.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostPolygon = bg::model::polygon<BoostPoint>; // clockwise, closed

PadPolygon FromCorners(const std::vector<std::pair<double, double>>& corners)
{
    PadPolygon polygon(static_cast<int>(corners.size()));
    for (int i = 0; i < polygon.Count(); ++i)
        EXPECT_EQ(polygon.SetPoint(i, corners[i].first, corners[i].second), 1);
    return polygon;
}

// The clockwise hull of random points, open (the closing corner dropped).
PadPolygon RandomConvex(std::mt19937& random, int points, double centreX, double centreY)
{
    std::uniform_real_distribution<double> spread(-100.0, 100.0);
    bg::model::multi_point<BoostPoint> cloud;
    for (int i = 0; i < points; ++i)
        cloud.push_back(BoostPoint(centreX + spread(random), centreY + spread(random)));
    BoostPolygon hull;
    bg::convex_hull(cloud, hull);
    const auto& ring = hull.outer();
    PadPolygon polygon(static_cast<int>(ring.size()) - 1);
    for (int i = 0; i + 1 < static_cast<int>(ring.size()); ++i)
        polygon.SetPoint(i, ring[i].x(), ring[i].y());
    return polygon;
}

BoostPolygon ToBoost(const PadPolygon& polygon)
{
    BoostPolygon result;
    for (int i = 0; i < polygon.Count(); ++i)
        bg::append(result.outer(), BoostPoint(polygon.At(i).x, polygon.At(i).y));
    bg::correct(result);
    return result;
}

double BoostIntersectionArea(const PadPolygon& a, const PadPolygon& b)
{
    std::vector<BoostPolygon> pieces;
    bg::intersection(ToBoost(a), ToBoost(b), pieces);
    double area = 0.0;
    for (const BoostPolygon& piece : pieces)
        area += bg::area(piece);
    return area;
}

// A clockwise square (in a y-up frame) of side 2h about (x, y).
PadPolygon Square(double x, double y, double h)
{
    return FromCorners({{x - h, y - h}, {x - h, y + h}, {x + h, y + h}, {x + h, y - h}});
}

TEST(PadPolygon, IntersectionAndAreaAgreeWithBoostGeometry)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> offset(-150.0, 150.0);
    int overlapping = 0;
    for (int trial = 0; trial < 500; ++trial)
    {
        const PadPolygon a = RandomConvex(random, 12, 0.0, 0.0);
        const PadPolygon b = RandomConvex(random, 12, offset(random), offset(random));
        EXPECT_NEAR(a.Area(), bg::area(ToBoost(a)), 1e-9 * a.Area()) << trial;
        // Boost.Geometry rounds its crossings to a grid of its own: agreement
        // to a few parts in a million of the smaller polygon.
        const double expected = BoostIntersectionArea(a, b);
        const double scale = std::min(a.Area(), b.Area());
        const PadPolygon both = a.Intersect(b);
        EXPECT_NEAR(both.Area(), expected, 1e-5 * scale) << trial;
        EXPECT_NEAR(b.Intersect(a).Area(), expected, 1e-5 * scale) << trial;
        overlapping += expected > 0.0 ? 1 : 0;
    }
    EXPECT_GT(overlapping, 100); // the offsets reach both overlapping and apart
    EXPECT_LT(overlapping, 500);
}

TEST(PadPolygon, NamedCases)
{
    // Two equal squares: the square itself.
    const PadPolygon square = Square(10.0, 20.0, 5.0);
    const PadPolygon same = square.Intersect(Square(10.0, 20.0, 5.0));
    EXPECT_EQ(same.Count(), 4);
    EXPECT_DOUBLE_EQ(same.Area(), 100.0);

    // A triangle cut through one corner and the opposite edge's middle.
    PadPolygon triangle = FromCorners({{0.0, 0.0}, {0.0, 10.0}, {10.0, 0.0}});
    EXPECT_DOUBLE_EQ(triangle.Area(), 50.0);
    // The line from (0, 0) to (5, 5): keep y >= x. (The corner on the line
    // is emitted as a crossing and again as a corner.)
    triangle.ClipHalfPlane(-1.0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(triangle.Area(), 25.0);

    // Clipped away entirely: no corners, no area, and nothing left to meet.
    PadPolygon gone = Square(0.0, 0.0, 1.0);
    gone.ClipHalfPlane(1.0, 0.0, -5.0); // x >= 5
    EXPECT_EQ(gone.Count(), 0);
    EXPECT_EQ(gone.Area(), 0.0);
    EXPECT_EQ(square.Intersect(gone).Count(), 0);
    EXPECT_EQ(square.Intersect(Square(100.0, 100.0, 1.0)).Area(), 0.0);
}

TEST(PadPolygon, SetPointRefusesIndicesOutsideTheCorners)
{
    PadPolygon polygon(3);
    EXPECT_EQ(polygon.SetPoint(3, 1.0, 1.0), 0);
    EXPECT_EQ(polygon.SetPoint(-1, 1.0, 1.0), 0);
    EXPECT_EQ(polygon.SetPoint(2, 7.0, 8.0), 1);
    EXPECT_EQ(polygon.At(2).x, 7.0);
    const PadPolygon copy = polygon; // its own corners
    polygon.SetPoint(2, 0.0, 0.0);
    EXPECT_EQ(copy.At(2).y, 8.0);
}

} // namespace
