// Strips, the assignment of locations to scans and the scan ends, on small
// hand-made boards. Strips are 10000 microns wide (1000 pixels of 10
// microns) with a static overlap of 500.

#include "PlanFixture.h"

namespace plantest
{
namespace
{

// Fixture for tests that drive the generator one strip at a time. Assign repeats its calls strip
// by strip, with pass holding the state that goes from one strip to the next. Tests that call
// Generate instead leave pass and strips unused.
class StripTest : public PlanTest
{
protected:
    // Lays strips from x = 0 and assigns one scan per strip; the points in order.
    std::vector<std::unique_ptr<AcquisitionPoint>> Assign(int scans, const std::string& type = "")
    {
        const std::vector<Location*> list = PanelLocations();
        pass.Begin(list, false);
        // Stands for a strip that ended at 0, because ApplyDynamicOverlap works out each strip
        // from the one before it.
        ScanStrip strip{-10000, 0, 0, 0};
        std::vector<std::unique_ptr<AcquisitionPoint>> points;
        for (int k = 0; k < scans; ++k)
        {
            // Must run before carryOver is copied into the point: it may move the strip for the
            // carried locations and drop those that no longer fit.
            generator.ApplyDynamicOverlap(10000, strip, pass);
            strips.push_back(strip);
            auto point = std::make_unique<AcquisitionPoint>();
            point->Locations = pass.carryOver;
            // Cleared because AssignLocationsToScan fills it again, this time for the next strip.
            // Old entries would otherwise be handed on twice.
            pass.carryOver.clear();
            generator.AssignLocationsToScan(list, {}, pass, strip, *point, type);
            points.push_back(std::move(point));
        }
        return points;
    }

    PlanPass pass;
    // Grows over repeated Assign calls and is not reset, so strips[0] and strips[1] stay those of
    // a test's first run.
    std::vector<ScanStrip> strips;
};

TEST_F(StripTest, ALocationCutByTheStripEdgeIsCarriedIntoTheNextStrip)
{
    MakeBoard({{{"1:A", 9000, 0, 11000, 100}, {"1:B", 1000, 0, 2000, 100}}});
    auto points = Assign(2);
    EXPECT_EQ(Names(points[0]->Locations), std::vector<std::string>{"1:B"});
    EXPECT_EQ(Names(points[1]->Locations), std::vector<std::string>{"1:A"});
    // 1:A spans the first strip's end at 10000, so the second strip starts 500 before it: 9000 -
    // 500 = 8500. Coverage continues from 10000, where the first strip ended, and not from the
    // moved left edge.
    EXPECT_EQ(strips[1].left, 8500);
    EXPECT_EQ(strips[1].right, 18500);
    EXPECT_EQ(strips[1].coverageA, 10000);
    EXPECT_EQ(strips[1].coverageB, 18500);
    EXPECT_EQ(pass.splits, 0);

    // Without the dynamic overlap the second strip no longer moves back to take in 1:A, which is
    // then counted as a split and left uncovered.
    generator.MutableSettings().DynamicOverlap = false;
    points = Assign(2);
    EXPECT_EQ(Names(points[0]->Locations), std::vector<std::string>{"1:B"});
    EXPECT_TRUE(points[1]->Locations.empty());
    EXPECT_EQ(pass.splits, 1);
    EXPECT_FALSE(pass.covered[0]);
}

TEST_F(StripTest, SplitLocationsWithoutOverlapArePlannedWhereTheLastStripHoldsThemWhole)
{
    generator.MutableSettings().DynamicOverlap = false;
    MakeBoard(
        {{{"1:A", 9000, 0, 11000, 100}, {"1:B", 0, 0, 1000, 100}, {"1:C", 14000, 0, 15000, 100}}});
    std::unique_ptr<AcquisitionPlan> plan = Generate();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->GetPointCount(), 2);
    EXPECT_EQ(Names(plan->GetPoint(0)->Locations), std::vector<std::string>{"1:B"});
    // Sorted because the check is about which locations the scan holds, not their order. To hold
    // 1:A whole the second strip must start at 9000 or before, although 1:A still counts as a
    // split in the log.
    std::vector<std::string> second = Names(plan->GetPoint(1)->Locations);
    std::sort(second.begin(), second.end());
    EXPECT_EQ(second, (std::vector<std::string>{"1:A", "1:C"}));
    EXPECT_NE(LogText().find("Have 1 splits Locs"), std::string::npos);
}

TEST_F(StripTest, ACarriedLocationTooWideForTheMovedStripIsUncoveredAgain)
{
    // Both locations cross 10000 and are carried. 1:A pulls the next strip back to 9000 - 500 =
    // 8500, so it ends at 18500, which is 100 short of 1:B's right edge at 18600.
    MakeBoard({{{"1:A", 9000, 0, 10100, 100}, {"1:B", 9300, 0, 18600, 100}}});
    Assign(1);
    ASSERT_EQ(Names(pass.carryOver), (std::vector<std::string>{"1:A", "1:B"}));
    ScanStrip strip = strips[0];
    generator.ApplyDynamicOverlap(10000, strip, pass);
    EXPECT_EQ(strip.right, 18500);
    EXPECT_EQ(Names(pass.carryOver), std::vector<std::string>{"1:A"});
    EXPECT_TRUE(pass.covered[0]);
    // Carrying a location marks it covered, so dropping it from carryOver has to take the mark
    // back. The index follows the board's order: 0 is 1:A, 1 is 1:B.
    EXPECT_FALSE(pass.covered[1]);
}

TEST_F(StripTest, TheAssignmentDecidesEveryKindOfLocation)
{
    // One location for each outcome: zero width, reversed edges, too wide, another device type,
    // and the type asked for. 1:WIDE is 9400 wide and lies inside 0..10000, yet it counts as
    // oversize, so the limit is below the strip width.
    MakeBoard({{{"1:EMPTY", 3000, 0, 3000, 100},
                {"1:BACK", 4000, 0, 3000, 100},
                {"1:WIDE", 100, 0, 9500, 100},
                {"1:OTHER", 2000, 0, 2500, 100, "c0402"},
                {"1:MINE", 5000, 0, 5500, 100, "r0603"}}});
    auto points = Assign(1, "r0603");
    // The type passed to Assign does not filter the list. A location of another type stays in the
    // scan but has Inspect off.
    EXPECT_EQ(Names(points[0]->Locations), (std::vector<std::string>{"1:OTHER", "1:MINE"}));
    EXPECT_FALSE(Find("1:OTHER")->Inspect);
    EXPECT_TRUE(Find("1:MINE")->Inspect);
    EXPECT_EQ(Names(pass.errors), (std::vector<std::string>{"1:EMPTY", "1:BACK"}));
    EXPECT_EQ(generator.GetOversizeCount(), 1);
    // The oversize location is marked covered although it is in no scan's list.
    EXPECT_TRUE(pass.covered[2]);
    const std::string log = LogText();
    EXPECT_NE(log.find("Error empty ROI for 1:EMPTY"), std::string::npos);
    EXPECT_NE(log.find("Error iNSD1 > iNSD2 for 1:BACK"), std::string::npos);
}

TEST_F(StripTest, BareBoardTrainingListsEveryUsableLocationTouchingTheStrip)
{
    // Has to be set before Generate, which reads it.
    planes.training = true;
    MakeBoard({{{"1:A", 9000, 0, 11000, 100}, {"1:B", 1000, 0, 2000, 100}}});
    // Training is read once per generation; the strips here ask directly.
    std::unique_ptr<AcquisitionPlan> plan = Generate();
    ASSERT_TRUE(plan);
    ASSERT_GE(plan->GetPointCount(), 1);
    // Names are gathered over all the points, since the test does not fix which scan lists a
    // location, and 1:A reaches past 10000.
    std::vector<std::string> all;
    for (int i = 0; i < plan->GetPointCount(); ++i)
        for (const std::string& name : Names(plan->GetPoint(i)->TrainingLocations))
            all.push_back(name);
    EXPECT_NE(std::find(all.begin(), all.end(), "1:A"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "1:B"), all.end());
    EXPECT_EQ(unit.reinitialised, 1);
}

TEST_F(StripTest, ScansListTheirLocationsAlongTheirSense)
{
    AcquisitionPoint point;
    Location a, b, c;
    // Values chosen so that the two senses give different orders. Positive sorts by rising Y1:
    // 100, 200, 300. Negative sorts by falling Y2: 950, 900, 400. So b leads both times while a
    // and c change places.
    a.Y1 = 300, a.Y2 = 900;
    b.Y1 = 100, b.Y2 = 950;
    c.Y1 = 200, c.Y2 = 400;
    point.Locations = {&a, &b, &c};
    point.ScanSense = AcquisitionPoint::Positive;
    QM72InspPlanGenerator::SortLocationsBySense(point, false);
    EXPECT_EQ(point.Locations, (std::vector<Location*>{&b, &c, &a}));
    point.ScanSense = AcquisitionPoint::Negative;
    QM72InspPlanGenerator::SortLocationsBySense(point, false);
    EXPECT_EQ(point.Locations, (std::vector<Location*>{&b, &a, &c}));
}

TEST_F(StripTest, CalibrationTargetsAreLeftAloneAndUpperCaseTypesKeepTheirName)
{
    // The key is lower case while the board says CAP, so the lookup has to ignore case without
    // changing the location's own DeviceType.
    library.types["cap"] = {1, 2, 3, 777, 5, 6, 7, 8};
    // Height below width at 0 degrees: the long side runs along X.
    MakeBoard({{{"1:T", 1000, 0, 1200, 100, "cal", 100, 50},
                {"1:U", 2000, 0, 2200, 100, "CAP", 100, 50},
                {"1:V", 3000, 0, 3200, 100, "CAP", 50, 100}}});
    Find("1:T")->DeviceTypePasteValue = 42;
    Assign(3);
    EXPECT_EQ(Find("1:T")->DeviceTypePasteValue, 42);
    EXPECT_EQ(Find("1:U")->DeviceType, "CAP");
    // 1:U, 100 by 50, takes the fourth number of the library entry. 1:V has the same type with the
    // sides exchanged and gets 500 instead.
    EXPECT_EQ(Find("1:U")->DeviceTypePasteValue, 777);
    EXPECT_EQ(Find("1:V")->DeviceTypePasteValue, 500);
    // Looked up (lower-cased copy) on every scan, never as the calibration target.
    EXPECT_EQ(std::count(library.pasteLookups.begin(), library.pasteLookups.end(), "cap"), 3);
    for (const std::string& selected : library.selected)
        EXPECT_EQ(selected.find("cal@"), std::string::npos);
}

TEST_F(StripTest, ScanEndsFollowTheLocationsWithTheBorder)
{
    generator.MutableSettings().CADBorderY = 100;
    MakeBoard({{{"1:A", 1000, 2000, 1200, 2500}, {"1:B", 1500, 800, 1700, 1200}}});
    AcquisitionPoint point;
    generator.SetScanPositions(10.0, 0, 9000, 0, point);
    // The camera's centre (500 pixels of 10 microns) over the strip's left edge.
    EXPECT_EQ(point.Positions[0].x, 5000);
    // The border widens the range at both ends: 0 - 100 and 9000 + 100.
    EXPECT_EQ(point.Positions[0].y, -100);
    EXPECT_EQ(point.Positions[1].y, 9100);
    // With no locations in the point there is nothing to fit to, and the call reports false.
    EXPECT_FALSE(generator.FitScanEndsToLocations(&point));
    point.Locations = PanelLocations();
    point.ScanSense = AcquisitionPoint::Positive;
    ASSERT_TRUE(generator.FitScanEndsToLocations(&point));
    // The lowest Y1 is 800 (1:B) and the highest Y2 is 2500 (1:A); with the border of 100 this
    // gives 700 and 2600.
    EXPECT_EQ(point.Positions[0].y, 700);
    EXPECT_EQ(point.Positions[1].y, 2600);
    // The sense decides which end comes first. The ends are worked out from the locations again,
    // so fitting a second time does not add the border twice.
    point.ScanSense = AcquisitionPoint::Negative;
    ASSERT_TRUE(generator.FitScanEndsToLocations(&point));
    EXPECT_EQ(point.Positions[0].y, 2600);
    EXPECT_EQ(point.Positions[1].y, 700);
}

TEST_F(StripTest, ABoardNarrowerThanAStripGetsOneCentredScan)
{
    MakeBoard({{{"1:A", 2000, 0, 2400, 100}, {"1:B", 5600, 0, 6000, 100}}});
    std::unique_ptr<AcquisitionPlan> plan = Generate();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->GetPointCount(), 1);
    // Extent 2000..6000: the strip is moved onto x2 (9900 wide), then
    // centred on 2000..6000 and moved left by the static overlap.
    const std::int32_t left = 6000 - 9900;
    // With left = -3900, d = (8000 + 3900 - 6000) / 2 = 2950. The strip then runs from -950 to
    // 8950, centred on 4000, and the expected x is 5000 - 3900 + 2950 - 500 = 3550.
    const std::int32_t d = (6000 + 2000 - left - 6000) / 2;
    EXPECT_EQ(plan->GetPoint(0)->Positions[0].x, 5000 + left + d - 500);
}

} // namespace
} // namespace plantest
