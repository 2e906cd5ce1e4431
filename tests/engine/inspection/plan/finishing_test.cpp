// Profile frames, the ordering from the last fiducial, the common Y span,
// the run-in and the one-location plan.

#include "PlanFixture.h"

namespace plantest
{
namespace
{

// Makes a scan along Y at a fixed x. The sense is stored as given and not derived from the ends,
// so callers pass y0 below y1 for Positive and above it for Negative.
std::unique_ptr<AcquisitionPoint> ScanPoint(std::int32_t x, std::int32_t y0, std::int32_t y1,
                                            AcquisitionPoint::ScanSenseType sense)
{
    auto point = std::make_unique<AcquisitionPoint>();
    point->Type = AcquisitionPoint::Scan;
    point->ScanSense = sense;
    point->SetPosition(0, x, y0);
    point->SetPosition(1, x, y1);
    return point;
}

class FinishingTest : public PlanTest
{
};

TEST_F(FinishingTest, ProfileFramesSpanTheExtentFromTheAnchor)
{
    struct Case
    {
        int points;
        int anchorY;
        std::vector<std::int32_t> ys;
    };
    // The anchor offset moves both ends inwards: 50 and 1000 - 50 = 950, with the third frame
    // midway at 500. With 150 points an even split would be 1000 / 149, under 7 microns, so the
    // step is held at the scan line of 20.
    const Case cases[] = {
        {3, 50, {50, 500, 950}},
        {150, 0, {0, 20, 40}}, // the first three of 150, one scan line apart
        {1, 0, {0, 1000}},     // too few: two frames
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        generator.MutableSettings().Points = c.points;
        generator.MutableSettings().AnchorYStartOffset = c.anchorY;
        generator.SetCadExtent({700, 0, 5000, 1000});
        AcquisitionPlan plan;
        ASSERT_TRUE(generator.AddProfilePoints(acquisition, plan));
        // A plan never has fewer than two profile frames, so a request for one still gives two.
        ASSERT_EQ(plan.GetPointCount(), std::max(c.points, 2));
        // Only the listed positions are compared; for 150 points that is the first three.
        for (std::size_t i = 0; i < c.ys.size(); ++i)
        {
            EXPECT_EQ(plan.GetPoint(static_cast<int>(i))->Positions[0].y, c.ys[i]);
            EXPECT_EQ(plan.GetPoint(static_cast<int>(i))->Positions[1].x, 700);
        }
        EXPECT_EQ(plan.GetPoint(0)->Type, AcquisitionPoint::Frame);
        EXPECT_EQ(plan.GetPoint(0)->GetAcquisitionMethod()->GetName(), "2DPreScan");
        EXPECT_TRUE(plan.GetPoint(plan.GetPointCount() - 1)->LastProfilePoint);
        EXPECT_FALSE(plan.GetPoint(0)->LastProfilePoint);
    }
    // Without the frame method the step fails and logs the reason.
    acquisition.methods.erase("2DPreScan");
    AcquisitionPlan plan;
    EXPECT_FALSE(generator.AddProfilePoints(acquisition, plan));
    EXPECT_NE(LogText().find("Profiling Enabled but could NOT find AcquisitionMethod=2DPerScan"),
              std::string::npos);
}

TEST_F(FinishingTest, APlanEndingNearerTheLastFiducialIsReversedAndItsFirstScanClamped)
{
    generator.SetSensorWidth(1000);
    generator.SetCadExtent({0, 0, 20000, 5000});
    board.Fiducials.push_back({"F1", 0, 0});
    // The last fiducial decides. The plan starts at (5000, 0), about 20600 from F2, and ends at
    // (19800, 0), about 7200 from it, so it is reversed. Measured from F1 it would have kept its
    // order.
    board.Fiducials.push_back({"F2", 25000, 5000});
    AcquisitionPlan plan;
    plan.AddPoint(ScanPoint(5000, 0, 5000, AcquisitionPoint::Positive));
    plan.AddPoint(ScanPoint(19800, 5000, 0, AcquisitionPoint::Negative));
    plan.GetPoint(1)->LastAcquisitionPoint = true;
    ASSERT_TRUE(generator.OrderPlanFromFiducial(board, plan));
    EXPECT_EQ(plan.PlanDirection, AcquisitionPlan::RightToLeft);
    // The new first scan: 19800 + 500 lies beyond 20000, so 20000 - 500.
    EXPECT_EQ(plan.GetPoint(0)->Positions[0].x, 19500);
    EXPECT_EQ(plan.GetPoint(0)->Positions[1].x, 19500);
    // The flag goes with the place in the plan, not with the scan: the scan that had it is now
    // first and has lost it.
    EXPECT_TRUE(plan.GetPoint(1)->LastAcquisitionPoint);
    EXPECT_FALSE(plan.GetPoint(0)->LastAcquisitionPoint);
    // Its start (19500, 5000) is nearer the fiducial than its end: kept.
    EXPECT_EQ(plan.GetPoint(0)->Positions[0].y, 5000);
    // From (25000, 5000) the start is 5500 away and the end at y 0 about 7400, so the scan keeps
    // its direction and its sense.
    EXPECT_EQ(plan.GetPoint(0)->ScanSense, AcquisitionPoint::Negative);

    // Equal distances keep the order; a board without fiducials changes nothing.
    AcquisitionPlan tie;
    // The plan's start (0, 0) and its end (50000, 10000) both lie 25000 across and 5000 up or down
    // from the fiducial. The call still returns true, as opposed to the case without fiducials.
    tie.AddPoint(ScanPoint(0, 0, 0, AcquisitionPoint::Positive));
    tie.AddPoint(ScanPoint(50000, 10000, 10000, AcquisitionPoint::Positive));
    board.Fiducials.back() = {"F2", 25000, 5000};
    ASSERT_TRUE(generator.OrderPlanFromFiducial(board, tie));
    EXPECT_EQ(tie.GetPoint(0)->Positions[0].x, 0);
    EXPECT_EQ(tie.PlanDirection, AcquisitionPlan::LeftToRight);
    board.Fiducials.clear();
    EXPECT_FALSE(generator.OrderPlanFromFiducial(board, tie));
}

TEST_F(FinishingTest, ProfileFramesAreOrderedAndAlignedWithTheFirstScan)
{
    generator.SetSensorWidth(1000);
    generator.SetCadExtent({0, 0, 20000, 1000});
    generator.MutableSettings().AnchorXStartOffset = 300;
    // Lies at the far end of the frames but on the side of the first scan, so the frames are
    // reversed while the scans stay in order.
    board.Fiducials.push_back({"F", 0, 1000});
    AcquisitionPlan plan;
    plan.ProfilingEnabled = true;
    for (std::int32_t y : {0, 500, 1000})
    {
        auto frame = std::make_unique<AcquisitionPoint>();
        frame->Type = AcquisitionPoint::Frame;
        frame->SetPosition(0, 0, y);
        frame->SetPosition(1, 0, y);
        plan.AddPoint(std::move(frame));
    }
    plan.GetPoint(2)->LastProfilePoint = true;
    plan.AddPoint(ScanPoint(4000, 0, 1000, AcquisitionPoint::Positive));
    plan.AddPoint(ScanPoint(13000, 1000, 0, AcquisitionPoint::Negative));
    ASSERT_TRUE(generator.OrderPlanFromFiducial(board, plan));
    // Frames reversed to start at y 1000 (nearer the fiducial).
    EXPECT_EQ(plan.GetPoint(0)->Positions[0].y, 1000);
    // As with the scans, the flag is set again for the new last frame; the one that carried it now
    // leads.
    EXPECT_TRUE(plan.GetPoint(2)->LastProfilePoint);
    EXPECT_FALSE(plan.GetPoint(0)->LastProfilePoint);
    // The frames take the x of the first scan plus the anchor offset: 4000 + 300 = 4300.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(plan.GetPoint(i)->Positions[1].x, 4300);
    // The first scan starts at the frames' end (y 0).
    EXPECT_EQ(plan.GetPoint(3)->Positions[0].y, 0);
}

TEST_F(FinishingTest, EqualisedScansShareOneSpanAndTheCostIsLogged)
{
    AcquisitionPlan plan;
    plan.AddPoint(ScanPoint(0, 0, 1000, AcquisitionPoint::Positive));
    plan.AddPoint(ScanPoint(9000, 800, 200, AcquisitionPoint::Negative));
    ASSERT_TRUE(generator.EqualiseScanY(plan, true));
    // The common span is the lowest to the highest y of the scans, 0 to 1000. A Negative scan
    // keeps its direction, so it now starts at 1000 and ends at 0.
    EXPECT_EQ(plan.GetPoint(1)->Positions[0].y, 1000);
    EXPECT_EQ(plan.GetPoint(1)->Positions[1].y, 0);
    EXPECT_EQ(plan.GetPoint(0)->Positions[1].y, 1000);
    const std::string log = LogText();
    // The logged lengths are those of the second scan, the only one that grows: 800 to 200 is 600,
    // and 1000 to 0 is 1000. The extra 400 at 100000 um/s gives the 0.004 s.
    EXPECT_NE(log.find("Total ScanLength before=600um"), std::string::npos);
    EXPECT_NE(log.find("Total ScanLength after=1000um, Difference=400um"), std::string::npos);
    EXPECT_NE(log.find("At 100000um/s this will add about 0.004s to the Scan time"),
              std::string::npos);
}

TEST_F(FinishingTest, RunInLengthensEveryScanAtItsStartAndFiveLinesAtItsEnd)
{
    AcquisitionPlan plan;
    plan.AddPoint(ScanPoint(0, 1000, 5000, AcquisitionPoint::Positive));
    plan.AddPoint(ScanPoint(0, 5000, 1000, AcquisitionPoint::Negative));
    generator.ApplyScanRunIn(plan, 20);
    // The run-in of 20 goes before the start and five scan lines of 20, so 100, after the end,
    // both along the direction of travel. The Positive scan becomes 980 to 5100, and the Negative
    // one 5020 to 900.
    EXPECT_EQ(plan.GetPoint(0)->Positions[0].y, 980);
    EXPECT_EQ(plan.GetPoint(0)->Positions[1].y, 5100);
    EXPECT_EQ(plan.GetPoint(1)->Positions[0].y, 5020);
    EXPECT_EQ(plan.GetPoint(1)->Positions[1].y, 900);
}

TEST_F(FinishingTest, AOneLocationPlanHoldsThatLocationAloneInItsScan)
{
    // The camera sees 1000 pixels of 10 microns, 10000 in all. 1:B and 1:C fit in one view, but
    // 1:A lies 14000 away from 1:B, which makes two scans.
    MakeBoard({{{"1:A", 1000, 0, 1200, 100},
                {"1:B", 15000, 0, 15200, 100},
                {"1:C", 15500, 0, 15700, 100}}});
    std::unique_ptr<AcquisitionPlan> full = Generate();
    ASSERT_TRUE(full);
    ASSERT_EQ(full->GetPointCount(), 2);
    std::unique_ptr<AcquisitionPlan> single(
        generator.MakeSingleLocationPlan(full.get(), {Find("1:C")}));
    ASSERT_TRUE(single);
    ASSERT_EQ(single->GetPointCount(), 1);
    // 1:B shares the scan with 1:C in the full plan and has to be gone from this one.
    EXPECT_EQ(Names(single->GetPoint(0)->Locations), std::vector<std::string>{"1:C"});
    EXPECT_TRUE(single->GetPoint(0)->LastAcquisitionPoint);
    EXPECT_TRUE(single->SingleLocationPlan);
    EXPECT_EQ(single->LocationCount, 1);
    EXPECT_TRUE(Find("1:C")->Inspect);

    Location stranger;
    stranger.name = "9:Z";
    single.reset(generator.MakeSingleLocationPlan(full.get(), {&stranger}));
    ASSERT_TRUE(single);
    // A location that is in no scan gives an empty plan, while an empty request gives no plan at
    // all, so callers must handle both.
    EXPECT_EQ(single->GetPointCount(), 0);
    EXPECT_EQ(generator.MakeSingleLocationPlan(full.get(), {}), nullptr);
}

TEST_F(FinishingTest, ARequestForOneLocationSwitchesProfilingOff)
{
    generator.MutableSettings().BoardProfilingActive = true;
    std::filesystem::create_directories(drives.DriveC() / "zqx" / "cad");
    // The file is named after the board, "BRD" from MakeBoard. The stream is a temporary, so the
    // file is written and closed before the plan is generated.
    std::ofstream(drives.DriveC() / "zqx" / "cad" / "BRD.pro.xml")
        << "<Config><Active>true</Active></Config>";
    MakeBoard({{{"1:A", 1000, 0, 1200, 100}, {"1:B", 5000, 0, 5200, 100}}});
    std::unique_ptr<AcquisitionPlan> plan = Generate({Find("1:B")});
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->SingleLocationPlan);
    EXPECT_FALSE(plan->ProfilingEnabled);
    ASSERT_EQ(plan->GetPointCount(), 1);
    EXPECT_EQ(Names(plan->GetPoint(0)->Locations), std::vector<std::string>{"1:B"});

    // The same settings and file with the whole board requested do give profiling, so it was the
    // single location that switched it off.
    plan = Generate();
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->ProfilingEnabled);
    EXPECT_EQ(plan->GetPoint(0)->Type, AcquisitionPoint::Frame);
    // The three profile points lead the plan; the scans count them.
    ASSERT_GT(plan->GetPointCount(), 3);
    const AcquisitionPoint& scan = *plan->GetPoint(3);
    EXPECT_EQ(scan.Type, AcquisitionPoint::Scan);
    // InspectionIndex counts the profile frames too, so taking ProfilePointCount away gives 0 for
    // the first scan.
    EXPECT_EQ(scan.InspectionIndex - scan.ProfilePointCount, 0);
}

} // namespace
} // namespace plantest
