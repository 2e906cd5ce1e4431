/*
 * Turns lists of y and z pairs into a piecewise linear height profile and checks its sorting,
 * merging, evaluation, offset and text output, then the smoothing of point lists and the weights
 * for it. Each test builds its own points and shares no state with the others. A profile gets its
 * points before it is evaluated or shifted, and its offset mode before the offset is applied. The
 * smoothing functions work on plain vectors, with one weight for each point.
 */
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/acquisition/profile/ProfileSmoothing.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

// Keeps the order it is given, so a test can pass descending or repeated y values on purpose; x is
// the same for all points.
std::vector<Point3> Points(std::initializer_list<std::pair<double, double>> yz)
{
    std::vector<Point3> points;
    for (const auto& [y, z] : yz)
        points.push_back({5.0, y, z});
    return points;
}

TEST(ComputedProfile, PutsDescendingPointsInAscendingYAndBuildsSegments)
{
    ComputedProfile profile;
    EXPECT_FALSE(profile.IsSolved());
    EXPECT_EQ(profile.GetOffsetMode(), ProfileOffsetNone);
    ASSERT_TRUE(profile.SetPoints(Points({{300, 30}, {200, 10}, {100, 20}})));
    EXPECT_TRUE(profile.IsSolved());
    ASSERT_EQ(profile.GetPoints().size(), 3u);
    EXPECT_EQ(profile.GetPoints()[0].y, 100);
    EXPECT_EQ(profile.GetPoints()[2].y, 300);
    ASSERT_EQ(profile.GetSegments().size(), 2u);
    // Between (100, 20) and (200, 10) the slope is -10 / 100 = -0.1. The intercept is the height
    // at y = 0, not at the segment's start: 20 + 0.1 * 100 = 30.
    EXPECT_DOUBLE_EQ(profile.GetSegments()[0].slope, -0.1);
    EXPECT_DOUBLE_EQ(profile.GetSegments()[0].intercept, 30.0);
}

TEST(ComputedProfile, EvaluatesInsideAndHoldsTheEndHeightsOutside)
{
    ComputedProfile profile;
    profile.SetPoints(Points({{100, 20}, {200, 10}, {300, 30}}));
    struct Case
    {
        double y, z;
    };
    // y 150 lies halfway between heights 20 and 10, so 15. At y 0 the first segment extended would
    // give 30; the expected 20 shows that the end height is held instead.
    for (const Case c : {Case{0, 20}, Case{100, 20}, Case{150, 15}, Case{200, 10}, Case{250, 20},
                         Case{300, 30}, Case{1000, 30}})
        EXPECT_DOUBLE_EQ(profile.Evaluate(c.y), c.z) << "y " << c.y;
}

TEST(ComputedProfile, MergesConsecutivePointsOfEqualY)
{
    ComputedProfile profile;
    ASSERT_TRUE(profile.SetPoints(Points({{100, 10}, {200, 20}, {200, 40}, {300, 30}})));
    ASSERT_EQ(profile.GetPoints().size(), 3u);
    // The two points at y 200 become one with their mean height, (20 + 40) / 2 = 30. The segment
    // from 100 therefore ends at 30, which gives 20 at y 150.
    EXPECT_DOUBLE_EQ(profile.Evaluate(200), 30.0);
    EXPECT_DOUBLE_EQ(profile.Evaluate(150), 20.0);

    // All at one y: a single point, not solved, its height everywhere.
    ComputedProfile flat;
    // False means not solved, yet the merged point is kept: its height (10 + 30) / 2 = 20 is still
    // returned below. A profile without points gives 0.
    EXPECT_FALSE(flat.SetPoints(Points({{100, 10}, {100, 30}})));
    EXPECT_FALSE(flat.IsSolved());
    EXPECT_DOUBLE_EQ(flat.Evaluate(50), 20.0);
    EXPECT_DOUBLE_EQ(ComputedProfile().Evaluate(50), 0.0);
}

TEST(ComputedProfile, AppliesItsOffsetFromTheChosenEnd)
{
    struct Case
    {
        int mode;
        double firstZ;
    };
    // Points 10 and 30; ApplyOffset(5) moves every z by offset - reference.
    for (const Case c : {Case{ProfileOffsetFirstPoint, 5}, Case{ProfileOffsetLastPoint, -15},
                         Case{ProfileOffsetNone, 10}, Case{7, 15}})
    {
        ComputedProfile profile;
        profile.SetPoints(Points({{300, 30}, {100, 10}}));
        profile.SetOffsetMode(c.mode);
        profile.ApplyOffset(5);
        EXPECT_DOUBLE_EQ(profile.GetPoints()[0].z, c.firstZ) << "mode " << c.mode;
    }
}

TEST(ComputedProfile, WritesOneLinePerPointWithTheHeightNegated)
{
    ComputedProfile profile;
    profile.SetPoints({{1.5, 100, 20}, {1.5, 200.25, -3}});
    std::ostringstream text;
    WriteProfile(text, profile);
    EXPECT_EQ(text.str(), "1.5,100,-20\n1.5,200.25,3\n");
}

TEST(ProfileSmoothing, KeepsAStraightLineAndSmoothsABump)
{
    const std::vector<Point3> line =
        Points({{0, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 60}});
    const std::vector<Point3> smoothed =
        SmoothPointSequence(std::vector<double>(6, 1.0), line, 5.0);
    ASSERT_EQ(smoothed.size(), 6u);
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        // Heights are compared with a tolerance, but x and y must come through exactly.
        EXPECT_NEAR(smoothed[i].z, line[i].z, 1e-9);
        EXPECT_EQ(smoothed[i].y, line[i].y);
        EXPECT_EQ(smoothed[i].x, line[i].x);
    }
    const std::vector<Point3> bump = Points({{0, 0}, {10, 0}, {20, 100}, {30, 0}, {40, 0}});
    const std::vector<Point3> flattened =
        SmoothPointSequence(std::vector<double>(5, 1.0), bump, 5.0);
    EXPECT_LT(flattened[2].z, 100.0);
    EXPECT_GT(flattened[2].z, 0.0);
    double sum = 0.0;
    for (const Point3& point : flattened)
        sum += point.z;
    EXPECT_NEAR(sum, 100.0, 1e-9); // with unit weights the mean height is kept
}

TEST(ProfileSmoothing, LeavesFewerThanFourPointsAsTheyAre)
{
    // The three-point case is not a straight line, so any smoothing would show in the exact
    // comparison.
    for (const auto& points :
         {Points({{0, 3}}), Points({{0, 3}, {10, 9}}), Points({{0, 3}, {10, 9}, {20, 1}})})
    {
        const std::vector<Point3> result =
            SmoothPointSequence(std::vector<double>(points.size(), 1.0), points, 5.0);
        ASSERT_EQ(result.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(result[i].z, points[i].z);
    }
}

TEST(ProfileSmoothing, WeightsFallTowardsGuardedEnds)
{
    const ProfileGuard guard{25000, 10, 0, 100000};
    const std::vector<double> weights = DeriveWeightsVector(guard, 0, 100000, 11);
    // The list is not symmetrical: the high end finishes with a full weight. The swapped call
    // further down must give this same order, not its reverse.
    const std::vector<double> expected{2.0 / 3, 1.0 / 3, 1, 1, 1, 1, 1, 1, 1.0 / 3, 2.0 / 3, 1};
    ASSERT_EQ(weights.size(), expected.size());
    for (std::size_t i = 0; i < weights.size(); ++i)
        EXPECT_NEAR(weights[i], expected[i], 1e-12) << i;
    // The same run the other way round.
    EXPECT_EQ(DeriveWeightsVector(guard, 100000, 0, 11), weights);
}

TEST(ProfileSmoothing, UnitWeightsWhereNoGuardApplies)
{
    struct Case
    {
        ProfileGuard guard;
        int first, last, n;
    };
    // Each case changes one thing in the weighted run above. In the third, 11 points over 5
    // microns lie 0.5 apart; in the fourth, both ends are 50000 from the extent, beyond the guard
    // distance of 25000.
    for (const Case c :
         {Case{{25000, 10, 0, 100000}, 0, 100000, 4}, // too few points
          Case{{0, 10, 0, 100000}, 0, 100000, 11},    // no guard distance
          Case{{25000, 10, 0, 100000}, 0, 5, 11},     // points closer than a micron apart
          Case{{25000, 10, -50000, 150000}, 0, 100000, 11}})
    { // ends far from the extent
        const std::vector<double> weights = DeriveWeightsVector(c.guard, c.first, c.last, c.n);
        ASSERT_EQ(weights.size(), static_cast<std::size_t>(c.n));
        for (double weight : weights)
            EXPECT_EQ(weight, 1.0);
    }
}

} // namespace
