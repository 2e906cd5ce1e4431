/*
 * Checks the data held by an AcquisitionPoint and the operations an AcquisitionPlan performs on
 * its list of points. A plan takes each point over through a unique_ptr, whereas a point holds
 * plain pointers to locations that live on the test's stack. The point tests cover defaults, range
 * limits, copying and the height profile; the plan tests cover counting, reversing and the weights
 * derived from the plan's guard settings.
 */
#include "engine/acquisition/plan/AcquisitionPlan.h"
#include "engine/board/BoardElements.h"

#include <gtest/gtest.h>

namespace
{

// The Location objects belong to the caller and should outlive the point, so the tests declare
// them before the plan.
std::unique_ptr<AcquisitionPoint> PointWithLocations(std::vector<Location*> locations)
{
    auto point = std::make_unique<AcquisitionPoint>();
    point->Locations = std::move(locations);
    return point;
}

TEST(AcquisitionPoint, StartsWithTheDocumentedDefaults)
{
    const AcquisitionPoint point;
    EXPECT_EQ(point.Type, AcquisitionPoint::Unknown);
    EXPECT_EQ(point.ScanDirection, AcquisitionPoint::NotAScan);
    EXPECT_EQ(point.ScanSense, AcquisitionPoint::NoSense);
    EXPECT_EQ(point.GetAcquisitionMethod(), nullptr);
    ASSERT_NE(point.GetComputedProfile(), nullptr);
    EXPECT_EQ(point.GetComputedProfile()->GetOffsetMode(), ProfileOffsetNone);
    EXPECT_EQ(point.LaserBottomOffset, 200);
    EXPECT_EQ(point.ReferenceAP, -1);
    EXPECT_EQ(point.YResolution, 1);
    EXPECT_EQ(point.NominalLineMeanModeDiff, 300);
    EXPECT_EQ(point.ScanLineLength, 1u);
    EXPECT_EQ(point.PointMoveXAccel, 3.0);
    EXPECT_EQ(point.PointMoveYAccel, 2.0);
}

TEST(AcquisitionPoint, ReadsAndWritesOnlyItsTwoPositions)
{
    AcquisitionPoint point;
    EXPECT_EQ(point.SetPosition(1, 30, 40), 1);
    // An index other than 0 or 1 is echoed back but stores nothing. Reading it sets both outputs
    // to 0, which the preset of -5 makes visible.
    EXPECT_EQ(point.SetPosition(2, 99, 99), 2);
    std::int32_t x = -5;
    std::int32_t y = -5;
    EXPECT_EQ(point.GetPosition(2, x, y), 2);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    point.SetPosition(0, 10, 20);
    point.SwapPositions();
    point.GetPosition(0, x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

TEST(AcquisitionPoint, StoresOnlyResolutionsFromOneToAHundred)
{
    struct Case
    {
        int value, stored;
    };
    // Values outside 1 to 100 leave a resolution of 1; both ends of the range are accepted.
    for (const Case c :
         {Case{0, 1}, Case{101, 1}, Case{-3, 1}, Case{100, 100}, Case{1, 1}, Case{20, 20}})
    {
        AcquisitionPoint point;
        point.SetYResolution(c.value);
        EXPECT_EQ(point.YResolution, c.stored) << c.value;
    }
}

TEST(AcquisitionPoint, ACopyHasItsOwnMethodRecordAndProfileButNoTrainingLocations)
{
    Channel channel("3D", nullptr, nullptr, true);
    const AcquisitionMethod method("3DPaste", {&channel});
    Location location;
    AcquisitionPoint point;
    point.SetAcquisitionMethod(&method);
    point.Locations.push_back(&location);
    point.TrainingLocations.push_back(&location);
    point.SetProcessor(std::make_unique<AcquisitionPointProcessor>());
    point.GetComputedProfile()->SetPoints({{0, 0, 10}, {0, 100, 20}});
    point.Speed = 40000;

    // The copy gets a method object of its own that still points at the same channel. Locations
    // are shared by address, while the training list and the processor are not carried over.
    const AcquisitionPoint copy(point);
    ASSERT_NE(copy.GetAcquisitionMethod(), nullptr);
    EXPECT_NE(copy.GetAcquisitionMethod(), &method);
    EXPECT_EQ(copy.GetAcquisitionMethod()->GetName(), "3DPaste");
    EXPECT_EQ(copy.GetAcquisitionMethod()->GetChannels()[0], &channel);
    EXPECT_TRUE(copy.TrainingLocations.empty());
    EXPECT_EQ(copy.Locations, point.Locations);
    EXPECT_EQ(copy.GetProcessor(), nullptr);
    EXPECT_NE(copy.GetComputedProfile(), point.GetComputedProfile());
    // Interpolated linearly: y 50 lies halfway from 0 to 100, so the height is halfway from 10 to
    // 20.
    EXPECT_DOUBLE_EQ(copy.GetComputedProfile()->Evaluate(50), 15.0);
    EXPECT_EQ(copy.Speed, 40000);
}

TEST(AcquisitionPoint, ScanProfileOffsetShiftsTheProfileThroughTheStart)
{
    AcquisitionPoint point;
    point.SetPosition(0, 0, 100);
    point.GetComputedProfile()->SetPoints({{0, 0, 200.2}, {0, 1000, 210.2}});
    ASSERT_DOUBLE_EQ(point.GetComputedProfile()->Evaluate(100), 201.2);
    // At the start, y 100, the height is 201.2, which counts as 201, so the profile rises by 49
    // and 200.2 becomes 249.2. The fraction of 0.2 therefore remains in the result.
    point.SetScanProfileOffset(250);
    EXPECT_EQ(point.ScanProfileOffset, 250);
    EXPECT_DOUBLE_EQ(point.GetComputedProfile()->GetPoints()[0].z, 249.2); // raised by 250 - 201
    EXPECT_DOUBLE_EQ(point.GetComputedProfile()->Evaluate(100), 250.2);

    AcquisitionPoint empty;
    // With no profile points there is nothing to shift; only the offset is stored.
    empty.SetScanProfileOffset(30);
    EXPECT_EQ(empty.ScanProfileOffset, 30);
    EXPECT_TRUE(empty.GetComputedProfile()->GetPoints().empty());
}

TEST(AcquisitionPlan, CountsLocationsAndFindsPointsInRange)
{
    Location a, b, c;
    AcquisitionPlan plan;
    // A null point is refused and takes no index, so the two real points sit at 0 and 1 and add 2
    // + 1 locations.
    EXPECT_FALSE(plan.AddPoint(nullptr));
    EXPECT_TRUE(plan.AddPoint(PointWithLocations({&a, &b})));
    EXPECT_TRUE(plan.AddPoint(PointWithLocations({&c})));
    EXPECT_EQ(plan.LocationCount, 3);
    EXPECT_EQ(plan.AlgThreshold, 15);
    EXPECT_NE(plan.GetPoint(1), nullptr);
    EXPECT_EQ(plan.GetPoint(2), nullptr);
    EXPECT_EQ(plan.GetPoint(-1), nullptr);
    plan.Clear();
    EXPECT_EQ(plan.GetPointCount(), 0);
    EXPECT_EQ(plan.LocationCount, 0);
}

TEST(AcquisitionPlan, ReversesARangeOfPoints)
{
    struct Case
    {
        int first, last;
        std::vector<int> order;
    };
    // A first of -1 means the start, and a last of -1 or beyond the end means the last point: 2..9
    // on five points reverses 2..4.
    for (const Case& c :
         {Case{1, 3, {0, 3, 2, 1, 4}}, Case{-1, 1, {1, 0, 2, 3, 4}}, Case{3, -1, {0, 1, 2, 4, 3}},
          Case{2, 9, {0, 1, 4, 3, 2}}, Case{3, 3, {0, 1, 2, 3, 4}}})
    {
        AcquisitionPlan plan;
        for (int i = 0; i < 5; ++i)
        {
            auto point = std::make_unique<AcquisitionPoint>();
            point->InspectionIndex = i;
            plan.AddPoint(std::move(point));
        }
        plan.ReversePoints(c.first, c.last);
        std::vector<int> order;
        for (const auto& point : plan.GetPoints())
            order.push_back(point->InspectionIndex);
        EXPECT_EQ(order, c.order) << c.first << ".." << c.last;
    }
}

TEST(AcquisitionPlan, ReverseScansTurnsTheScansRound)
{
    Location a, b;
    AcquisitionPlan plan;
    plan.AddPoint(PointWithLocations({&a, &b}));
    for (auto sense :
         {AcquisitionPoint::NoSense, AcquisitionPoint::Negative, AcquisitionPoint::Positive})
    {
        auto point = PointWithLocations({&a, &b});
        point->ScanSense = sense;
        point->SetPosition(0, 1, 2);
        point->SetPosition(1, 3, 4);
        plan.AddPoint(std::move(point));
    }
    // Scans from index 1 on change sense, and NoSense becomes Negative just as Positive does.
    // Point 1 also shows its locations reversed and its two positions swapped.
    plan.ReverseScans(1);
    EXPECT_EQ(plan.GetPoint(0)->ScanSense, AcquisitionPoint::NoSense); // before `from`: untouched
    EXPECT_EQ(plan.GetPoint(0)->Locations[0], &a);
    EXPECT_EQ(plan.GetPoint(1)->ScanSense, AcquisitionPoint::Negative);
    EXPECT_EQ(plan.GetPoint(2)->ScanSense, AcquisitionPoint::Positive);
    EXPECT_EQ(plan.GetPoint(3)->ScanSense, AcquisitionPoint::Negative);
    EXPECT_EQ(plan.GetPoint(1)->Locations[0], &b);
    EXPECT_EQ(plan.GetPoint(1)->Positions[0].x, 3);
}

TEST(AcquisitionPlan, SuppliesItsGuardToTheProfileWeights)
{
    AcquisitionPlan plan;
    plan.ProfileGuardDistance = 25000;
    plan.ProfileGuardBias = 10;
    plan.ExtentY1 = 0;
    plan.ExtentY2 = 100000;
    // The plan is passed in itself, so the guard and extent values set above reach the
    // calculation. The first weight comes out as 2/3 and the last as exactly 1.
    const std::vector<double> weights = DeriveWeightsVector(plan, 0, 100000, 11);
    EXPECT_NEAR(weights[0], 2.0 / 3, 1e-12);
    EXPECT_EQ(weights[10], 1.0);
}

} // namespace
