// Whole plans: a fixture board with two panels against a golden plan file,
// the reports, and generated boards on which every location must land in
// exactly one scan.

#include "PlanFixture.h"

#include <random>
#include <set>

namespace plantest
{
namespace
{

// Builds boards in code, runs the generator over them through the fixture's Generate and checks
// the scans, log, messages and saved file that result. Tests change the fixture's board, settings,
// library, sensor and unit first, because Generate reads them as they stand when it is called.
// PlannedCounts turns a plan into a count per location name, which is how a lost or doubly planned
// location shows. The small boards pin exact results. The generated ones check rules that hold
// wherever the locations happen to lie.
class GeneratePlanTest : public PlanTest
{
protected:
    // Two panels side by side with fiducials and several types; one location
    // too wide for any strip and one without width.
    void MakeFixtureBoard()
    {
        // The fourth number of each row is the one that comes back as a location's
        // DeviceTypePasteValue: the golden test finds 420 on a c0805 location.
        library.types = {{"r0603", {0, 0, 0, 410, 0, 0, 0, 0}},
                         {"c0805", {0, 0, 0, 420, 0, 0, 0, 0}},
                         {"qfp44", {0, 0, 0, 430, 0, 0, 0, 0}}};
        // Each entry is name, left, top, right, bottom, then optionally type, width, height and
        // orientation. 1:BIG spans 3000 to 14000, which is 11000 microns against a strip of 10000,
        // and 1:NIL starts and ends at x 5000. 2:C1 spells its type in capitals although the
        // library holds it in small letters.
        MakeBoard({{{"1:R1", 1000, 1000, 1600, 1300},
                    {"1:R2", 8000, 4000, 8600, 4300},
                    {"1:U1", 9500, 2000, 11500, 4000, "qfp44", 2000, 2000, 90},
                    {"1:C1", 14000, 6000, 14500, 6800, "c0805", 50, 100, 90},
                    {"1:BIG", 3000, 8000, 14000, 8600, "qfp44"},
                    {"1:NIL", 5000, 5000, 5000, 5200}},
                   {{"2:R1", 21000, 1000, 21600, 1300},
                    {"2:R2", 28000, 4000, 28600, 4300},
                    {"2:U1", 29500, 2000, 31500, 4000, "qfp44", 2000, 2000, 90},
                    {"2:C1", 34000, 6000, 34500, 6800, "C0805", 50, 100, 90}}});
        board.Fiducials = {{"F1", 0, 0}, {"F2", 36000, 9000}};
    }

    // Every location of the plan's scans, by name, counted.
    static std::map<std::string, int> PlannedCounts(const AcquisitionPlan& plan)
    {
        // A location in two scans counts 2, but one in no scan has no entry at all. Looking for
        // counts other than 1 therefore cannot find a lost location, and callers also compare the
        // total.
        std::map<std::string, int> counts;
        for (int i = 0; i < plan.GetPointCount(); ++i)
            for (const Location* location : plan.GetPoint(i)->Locations)
                ++counts[location->name];
        return counts;
    }
};

TEST_F(GeneratePlanTest, TheFixtureBoardGivesTheGoldenPlanFile)
{
    MakeFixtureBoard();
    generator.MutableSettings().SaveAcquisitionPlan = true;
    generator.MutableSettings().BiDirectional = true;
    generator.MutableSettings().ScanRunIn = 40;
    generator.MutableSettings().ScanRunOut = 40;
    // The saved plan is looked for in this folder after Generate, so the folder is made first.
    std::filesystem::create_directories(drives.DriveC() / "temp");
    // Set by hand so that the check after Generate shows planning itself clearing the flag.
    board.Panels[0].SetPlanOutOfDate(true);
    std::unique_ptr<AcquisitionPlan> plan = Generate();
    ASSERT_TRUE(plan);
    EXPECT_FALSE(board.Panels[0].PlanOutOfDate);

    const std::filesystem::path file = drives.DriveC() / "temp" / "spi_plan_1.xml";
    // The whole text is compared, so a change in element order, number format or white space fails
    // here just as a changed scan does.
    EXPECT_EQ(ReadFile(file), ReadFile(std::filesystem::path(PLAN_GOLDEN_DIR) / "spi_plan_1.xml"));
    // With --noout the tool prints no document and only its verdict on the XML counts.
    EXPECT_TRUE(RunTool("xmllint", {"--noout", file.string()}));

    const std::map<std::string, int> counts = PlannedCounts(*plan);
    // Ten locations on the board, less 1:BIG and 1:NIL, leave eight.
    EXPECT_EQ(counts.size(), 8u);
    EXPECT_EQ(counts.count("1:BIG"), 0u);
    EXPECT_EQ(counts.count("1:NIL"), 0u);
    for (const auto& [name, count] : counts)
        EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(plan->LocationCount, 8);
    // The location keeps its own spelling of the type while its paste value comes from the
    // library's c0805 row, so the lookup must ignore case.
    EXPECT_EQ(Find("2:C1")->DeviceType, "C0805");
    EXPECT_EQ(Find("2:C1")->DeviceTypePasteValue, 420);

    // ASSERT rather than EXPECT, because front() on an empty container is undefined.
    ASSERT_EQ(pump.messages.size(), 1u);
    const PostedMessage& m = pump.messages.front();
    EXPECT_EQ(m.kind, 8);
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.category, 1);
    EXPECT_TRUE(m.asynchronous);
    EXPECT_EQ(m.displayTime, 3000);
    EXPECT_EQ(m.icon, 114);
    EXPECT_EQ(m.information, "");
    // The number counts 1:BIG alone. 1:NIL is left out of the plan as well but is not reported as
    // too large.
    EXPECT_EQ(m.text, "1 deposit is too large to allocate to any one scan, so\n"
                      "it has been eliminated from the inspection plan!");
    EXPECT_NE(LogText().find("NOT all Locs are covered!"), std::string::npos);
}

TEST_F(GeneratePlanTest, ScansAlternateTheirSenseAndAnEmptyStripIsSkipped)
{
    generator.MutableSettings().BiDirectional = true;
    // The gap from 12500 to 35000 is 22500 microns, more than two strip widths of 10000, which
    // leaves room for a strip without any location between B and C.
    MakeBoard(
        {{{"1:A", 0, 0, 500, 100}, {"1:B", 12000, 0, 12500, 100}, {"1:C", 35000, 0, 35500, 100}}});
    std::unique_ptr<AcquisitionPlan> plan = Generate();
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->GetPointCount(), 3);
    // The sense alternates over the scans that are kept. Had the empty strip between B and C taken
    // a turn, C's scan would come out Negative instead of Positive.
    EXPECT_EQ(plan->GetPoint(0)->ScanSense, AcquisitionPoint::Positive);
    EXPECT_EQ(plan->GetPoint(1)->ScanSense, AcquisitionPoint::Negative);
    EXPECT_EQ(plan->GetPoint(2)->ScanSense, AcquisitionPoint::Positive);
    EXPECT_NE(LogText().find("This is an empty scan will ignore it"), std::string::npos);
    // The skipped strip leaves no hole in the numbering either: three scans are numbered 0, 1 and
    // 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(plan->GetPoint(i)->InspectionIndex, i);
    EXPECT_TRUE(plan->GetPoint(2)->LastAcquisitionPoint);
}

TEST_F(GeneratePlanTest, MissingPiecesReturnNoPlan)
{
    MakeBoard({{{"1:A", 0, 0, 500, 100}}});
    EXPECT_EQ(generator.GeneratePlan(&board, {}, nullptr, false, ""), nullptr);
    // A default FakeAcquisition offers no 3DPaste method, so this fails at a later step than the
    // null pointer above, and the log line tells the two apart.
    FakeAcquisition none;
    EXPECT_EQ(generator.GeneratePlan(&board, {}, &none, false, ""), nullptr);
    EXPECT_NE(LogText().find("Could NOT find AcquisitionMethod=3DPaste"), std::string::npos);
    sensor.Width = 0;
    EXPECT_EQ(Generate(), nullptr);
    EXPECT_NE(LogText().find("Invalid SensorWidth=0"), std::string::npos);
    // The width is put back so that the next refusal can only come from the board without
    // locations.
    sensor.Width = 1000;
    MakeBoard({{}});
    EXPECT_EQ(Generate(), nullptr);
    EXPECT_NE(LogText().find("Board has no Location"), std::string::npos);
}

TEST_F(GeneratePlanTest, PlanOptimisationNarrowsTheStripsOnceWhenTheLastOvershoots)
{
    generator.MutableSettings().PlanOptimisation = true;
    unit.cameraView = true;
    // The rightmost edge is 12000 while two strips of 10000 reach to 20000, so the second strip
    // overshoots the board and there is width to give away.
    MakeBoard({{{"1:A", 0, 0, 500, 100}, {"1:B", 11500, 0, 12000, 100}}});
    std::unique_ptr<AcquisitionPlan> plan = Generate();
    ASSERT_TRUE(plan);
    // rest = 20000 - 12000 - 100 = 7900 after the first of two strips:
    // 7900 / 4 = 1975 microns, 197500 of them in pixels x 0.009 = 177.
    EXPECT_EQ(generator.GetExtraWidthReduction(), 177);
    const std::string log = LogText();
    // The second search starts one character past the first hit, so it finds nothing only if the
    // message was logged once. Narrowing must not set off another round of narrowing.
    const auto first = log.find("Plan Optimisation Active");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Plan Optimisation Active", first + 1), std::string::npos);
    EXPECT_EQ(PlannedCounts(*plan).size(), 2u);
    EXPECT_TRUE(generator.Settings().PlanOptimisation);

    // Without the camera view the setting is cleared until read again.
    unit.cameraView = false;
    ASSERT_TRUE(Generate());
    EXPECT_FALSE(generator.Settings().PlanOptimisation);
}

TEST_F(GeneratePlanTest, EveryBoardLoadAsksForTheBoardsSamplingAgain)
{
    // Loads nothing and reports success, so whatever changes on the board during Load is done by
    // BoardInfo and not by its source.
    struct EmptySource : BoardInfoSource
    {
        bool Load(BoardInfo&, bool) override { return true; }
        bool ComputeSearchAreas(std::deque<Location>&, const std::string&, int) override
        {
            return true;
        }
        bool IsAutoBridgeActive() const override { return false; }
        bool IsAutoBridgeLocation(Location) override { return false; }
    } source;
    board.Source = &source;
    // Cleared first, so that finding it set afterwards proves Load did it.
    board.SamplingPending = false;
    EXPECT_TRUE(board.Load(false));
    EXPECT_TRUE(board.SamplingPending);
}

// A board of `count` locations over `panels` panels side by side, of
// seeded sizes, places and orientations.
void MakeGeneratedBoard(PlanTest& test, int count, int panels, unsigned seed,
                        std::vector<std::vector<Loc>>& out)
{
    // The standard fixes the engine's sequence for a seed but leaves the distributions to the
    // library. Places can therefore differ between libraries, and the tests on these boards check
    // rules rather than positions.
    std::mt19937 random(seed);
    // The left edge goes up to 95000 and the size up to 3000, so a location ends at 98000 at most
    // and stays inside its panel's 100000 microns.
    std::uniform_int_distribution<int> x(0, 95000);
    std::uniform_int_distribution<int> y(0, 200000);
    std::uniform_int_distribution<int> size(100, 3000);
    std::uniform_int_distribution<int> turn(0, 3);
    out.assign(static_cast<std::size_t>(panels), {});
    for (int i = 0; i < count; ++i)
    {
        // Locations are dealt to the panels in turn, so 3000 over three panels gives each 1000.
        const int panel = i % panels;
        // Each draw stands in its own statement, which fixes the order in which the engine is
        // used. Reordering the draws gives a different board for the same seed.
        const int left = x(random) + panel * 100000;
        const int top = y(random);
        const int w = size(random);
        const int h = size(random);
        // The running index keeps names unique across panels, for example 2:L1 for the second
        // location of a two-panel board. The counts by name depend on that.
        out[static_cast<std::size_t>(panel)].push_back(
            {std::to_string(panel + 1) + ":L" + std::to_string(i), left, top, left + w, top + h,
             i % 3 == 0 ? "r0603" : "c0402", w, h, 90 * turn(random)});
    }
    (void)test;
}

TEST_F(GeneratePlanTest, EveryLocationOfAGeneratedBoardLandsInExactlyOneScan)
{
    library.record = false;
    for (const auto& [count, panels] :
         {std::pair{1000, 1}, std::pair{10000, 2}, std::pair{50000, 4}})
    {
        SCOPED_TRACE(count);
        std::vector<std::vector<Loc>> layout;
        // The count is part of the seed, 2234 for 1000 locations, so each size has its own board
        // and gets it again on every run.
        MakeGeneratedBoard(*this, count, panels, 1234u + static_cast<unsigned>(count), layout);
        MakeBoard(layout);
        ClearLogHistory();
        std::unique_ptr<AcquisitionPlan> plan = Generate();
        ASSERT_TRUE(plan);
        const std::map<std::string, int> counts = PlannedCounts(*plan);
        std::size_t planned = 0;
        for (const auto& [name, n] : counts)
        {
            EXPECT_EQ(n, 1) << name;
            planned += static_cast<std::size_t>(n);
        }
        // Completes the check by name: a location that was dropped silently is absent from the map
        // and makes this sum fall short of the count.
        EXPECT_EQ(planned + static_cast<std::size_t>(generator.GetOversizeCount()),
                  static_cast<std::size_t>(count));
        for (int i = 0; i < plan->GetPointCount(); ++i)
        {
            const AcquisitionPoint& point = *plan->GetPoint(i);
            // The position's x is the centre of the strip, and half of the 10000 micron width lies
            // on either side.
            const std::int32_t stripLeft = point.Positions[0].x - 5000;
            // A scan may run in either direction, so its start can have the larger y. Taking the
            // smaller and larger gives the range covered in both cases.
            const std::int32_t low = std::min(point.Positions[0].y, point.Positions[1].y);
            const std::int32_t high = std::max(point.Positions[0].y, point.Positions[1].y);
            for (const Location* location : point.Locations)
            {
                // The edges are compared after conversion, since that is the form that lies in the
                // same coordinates as the scan positions.
                const LocationEdges edges = ConvertedEdges(*location, false);
                EXPECT_GE(edges.left, stripLeft) << location->name;
                EXPECT_LE(edges.right, stripLeft + 10000) << location->name;
                EXPECT_GE(edges.top, low) << location->name;
                EXPECT_LE(edges.bottom, high) << location->name;
            }
        }
    }
}

TEST_F(GeneratePlanTest, SwitchingTheCurrentPanelStillPlansEveryLocationOnce)
{
    library.record = false;
    std::vector<std::vector<Loc>> layout;
    MakeGeneratedBoard(*this, 3000, 3, 99u, layout);
    MakeBoard(layout);
    // Panels 1 and 2 come round a second time, so anything an earlier plan left on the board would
    // show as a lost or doubled location.
    for (const char* panel : {"1", "2", "3", "1", "2"})
    {
        SCOPED_TRACE(panel);
        board.CurrentPanelName = panel;
        std::unique_ptr<AcquisitionPlan> plan = Generate();
        ASSERT_TRUE(plan);
        const std::map<std::string, int> counts = PlannedCounts(*plan);
        int planned = 0;
        for (const auto& [name, n] : counts)
        {
            EXPECT_EQ(n, 1) << name;
            planned += n;
        }
        EXPECT_EQ(planned + generator.GetOversizeCount(), 3000);
        const auto current = static_cast<std::size_t>(std::stoi(panel) - 1);
        // Whichever panel is current holds all 3000 locations, not just the 1000 dealt to it.
        EXPECT_EQ(board.Panels[current].Elements.size(), 3000u);
    }
    board.CurrentPanelOnly = true;
    MakeBoard(layout);
    // Set on both sides of MakeBoard, so the flag is on for Generate whether or not MakeBoard
    // resets it.
    board.CurrentPanelOnly = true;
    std::unique_ptr<AcquisitionPlan> plan = Generate();
    ASSERT_TRUE(plan);
    // Each panel was dealt 1000 of the 3000 locations, so the size of the first stands for any
    // panel that is current.
    EXPECT_EQ(static_cast<std::size_t>(plan->LocationCount + generator.GetOversizeCount()),
              layout[0].size());
}

} // namespace
} // namespace plantest
