// The PAS plan generator: the layout file, its location copies and shifted
// scans, and the steps it shares with the product generator.

#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/config/OfflineStation.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/plan/PASPlanGenerator.h"
#include "engine/inspection/plan/PasLayoutFile.h"

#include "PlanFixture.h"

#include <algorithm>
#include <regex>

namespace plantest
{
namespace
{

// Tests planning from a layout file, from the text up to finished scans. Parse feeds text straight
// to the reader, while PasTest writes the file to the board's folder and lets the generator find
// it there. A layout gives a number of copies, a pitch and blocks of location names; each copy of
// a block becomes a scan shifted by the pitch, with its own copies of the locations appended to
// the board. Since those copies stay on the board, several tests plan again and check that nothing
// is added twice. The rest covers the profiling frames, the board file's limits and saving.
PasLayoutFile Parse(const std::string& text)
{
    std::istringstream in(text);
    return ParsePasLayout(in, "PasTest");
}

TEST(PasLayoutFileReader, ReadsLayoutAndBlocksAndSettlesWhatTheFileLeavesOpen)
{
    // Long enough to be over the reader's line limit. It is put both outside and inside a block,
    // since it must be skipped in either place.
    const std::string longLine(1100, 'x');
    struct Case
    {
        std::string text;
        bool refused;
        // The count and pitch in force at the end of the file, while blockCounts holds what each
        // block took when it ended.
        int count;
        int pitch;
        std::vector<std::vector<std::string>> blocks;
        std::vector<int> blockCounts;
    };
    // In a block the second word of a line is the location's name: the first word is dropped and
    // so is anything after the second. In the first case "b  R2 extra" therefore gives R2.
    const std::vector<Case> cases = {
        {"Layout 3 2000\ns\tfirst\na R1\nb  R2 extra\nend_scan\n",
         false,
         3,
         2000,
         {{"R1", "R2"}},
         {3}},
        // No Layout line before the block: no copies.
        {"s\na R1\nend_scan\nLayout 2 100\n", false, 2, 100, {{"R1"}}, {0}},
        // Each block keeps the values in force at its end.
        {"Layout 2 5\ns\na A\nend_scan\nLayout 4 7\ns\na B\nend_scan\n",
         false,
         4,
         7,
         {{"A"}, {"B"}},
         {2, 4}},
        // Lines too long or without a word are skipped; a one-word line in a
        // block names nothing.
        {"Layout 1 0\n" + longLine + "\n\n   \ns\n" + longLine + "\nonly\na R1\nend_scan\n",
         false,
         1,
         0,
         {{"R1"}},
         {1}},
        // The file ends inside a block: the block ends there.
        {"Layout 1 0\ns\na R1\na R2\n", false, 1, 0, {{"R1", "R2"}}, {1}},
        // A last line without a line feed is not read.
        {"Layout 1 0\ns\na R1\nend_scan\nLayout 9 9", false, 1, 0, {{"R1"}}, {1}},
        // A Layout line without both numbers gives no copies.
        {"Layout 3 2000\nLayout 3\ns\na R1\nend_scan\n", false, 0, 2000, {{"R1"}}, {0}},
        // Numbers that are not decimal integers, or too many copies: refused.
        {"Layout three 2000\ns\na R1\nend_scan\n", true, 0, 0, {}, {}},
        {"Layout 3 2e3\n", true, 0, 0, {}, {}},
        {"Layout 1001 10\n", true, 0, 0, {}, {}},
        {"Layout -1 10\n", true, 0, 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        const PasLayoutFile layout = Parse(c.text);
        // Cut to 60 characters because one case holds lines of 1100.
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(layout.refused, c.refused);
        // The rest of a refused layout is not compared, so the zeros and empty lists in those rows
        // are only fillers.
        if (c.refused)
            continue;
        EXPECT_EQ(layout.copyCount, c.count);
        EXPECT_EQ(layout.pitch, c.pitch);
        // Must stop the test on a mismatch, as the loop below indexes both lists.
        ASSERT_EQ(layout.blocks.size(), c.blocks.size());
        for (std::size_t b = 0; b < c.blocks.size(); ++b)
        {
            EXPECT_EQ(layout.blocks[b].names, c.blocks[b]);
            EXPECT_EQ(layout.blocks[b].copyCount, c.blockCounts[b]);
        }
    }
}

class PasTest : public PlanTest
{
protected:
    PasTest()
    {
        // Starts from the fixture generator's settings, so both generators plan under the same
        // conditions. The member pas is already built when this body runs.
        pas.MutableSettings() = generator.Settings();
        // An output stream does not create folders, so the folder has to exist before WriteLayout
        // is called.
        std::filesystem::create_directories(CadFolder());
    }
    std::filesystem::path CadFolder() const { return drives.DriveC() / "zqx" / "cad"; }
    void WriteLayout(const std::string& text)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a plan reads it. Opening it also empties an earlier layout. Binary mode
        // keeps the line feeds as written.
        std::ofstream(CadFolder() / "BRD.past", std::ios::binary) << text;
    }
    std::unique_ptr<AcquisitionPlan> GeneratePas(const std::vector<Location*>& requested = {})
    {
        // GeneratePlan returns a raw pointer that the caller owns. An empty request plans the
        // whole board.
        return std::unique_ptr<AcquisitionPlan>(
            pas.GeneratePlan(&board, requested, &acquisition, false, ""));
    }
    std::vector<std::string> BoardNames() const
    {
        std::vector<std::string> names;
        for (const Location& location : board.Locations)
            names.push_back(location.name);
        return names;
    }
    int CountInLog(const std::string& text)
    {
        // Works on one copy of the log taken here. Each search resumes one character past the last
        // hit, so hits from before the latest ClearLogHistory are the only ones left out.
        const std::string log = LogText();
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }

    // Runs on the fixture's own services, so the log, the frame store and the sampling calls can
    // be checked as for the product generator.
    PASPlanGenerator pas{PlanGeneratorServices{unit, calibration, library, sampling, planes, scales,
                                               &frameStore, &pump}};
};

TEST_F(PasTest, EveryCopyOfABlockBecomesOneShiftedScanOverItsOwnLocations)
{
    MakeBoard({{{"R1", 10000, 2000, 10400, 2200}, {"R2", 11600, 6000, 12000, 6100}}});
    // The column in a copy's name is worked out from XPosition and not from the edges, so it is
    // set here to the middle: (10000 + 10400) / 2 = 10200.
    board.Locations[0].XPosition = 10200;
    board.Locations[1].XPosition = 11800;
    // MISSING is not on the board. It must add no location and must not stop the scans for the two
    // names that are.
    WriteLayout("Layout 3 2000\ns\n1 R1\n2 R2\n3 MISSING\nend_scan\n");
    pas.SetScanRunInOut(40, 40);
    std::unique_ptr<AcquisitionPlan> plan = GeneratePas();
    ASSERT_TRUE(plan);
    EXPECT_EQ(pas.ScanCount(), 3);
    ASSERT_EQ(plan->GetPointCount(), 3);
    // Three copies of two locations make 6. With the two originals the board then holds 8, and the
    // panel's list must grow along with it.
    EXPECT_EQ(plan->LocationCount, 6);
    EXPECT_EQ(board.Locations.size(), 8u);
    EXPECT_EQ(board.Panels[0].Elements.size(), 8u);

    // Sensor 1000 pixels of 10 microns: the swath is 10000 microns wide.
    // minX = 10000 - 200 = 9800: lo 14800, hi 7000; copies at 14800, 12800, 10800.
    const std::vector<std::int32_t> xs = {14800, 12800, 10800};
    for (int i = 0; i < 3; ++i)
    {
        const AcquisitionPoint& point = *plan->GetPoint(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(point.ScanSense, AcquisitionPoint::Positive);
        // Both ends share one x, since a scan runs along y.
        EXPECT_EQ(point.Positions[0].x, xs[i]);
        EXPECT_EQ(point.Positions[1].x, xs[i]);
        // Ends fitted to its own locations, then the run-in (40) and five lines.
        EXPECT_EQ(point.Positions[0].y, 2000 - 40);
        // R2's lower edge 6100 plus five lines, 100 microns, gives 6200; the start is R1's upper
        // edge 2000 less 40, which is 1960.
        EXPECT_EQ(point.Positions[1].y, 6100 + 100);
        EXPECT_EQ(point.InspectionIndex, i);
        EXPECT_EQ(point.LastAcquisitionPoint, i == 2);
        // Column = (XPosition - x) / 10 + 500.
        const std::string copy = "~" + std::to_string(i) + "~";
        EXPECT_EQ(
            Names(point.Locations),
            (std::vector<std::string>{"R1" + copy + std::to_string((10200 - xs[i]) / 10 + 500),
                                      "R2" + copy + std::to_string((11800 - xs[i]) / 10 + 500)}));
    }
    // A fixed result beside the formula in the loop: (10200 - 12800) / 10 + 500 = 240.
    EXPECT_EQ(Names(plan->GetPoint(1)->Locations)[0], "R1~1~240");
}

TEST_F(PasTest, ScanCentresMoveByThePitchAndStopAtTheRightEnd)
{
    pas.SetLayout(3, 2000);
    std::vector<Location> locations(2);
    locations[0].X1 = 10000;
    locations[0].X2 = 10400;
    locations[1].X1 = 11800;
    locations[1].X2 = 12000;
    std::vector<Location*> pointers = {&locations[0], &locations[1]};
    // The start values lie on the wrong sides of the locations, the minimum high and the maximum
    // low, because the method only widens the range it is handed.
    std::int32_t minX = 50000;
    std::int32_t maxX = 0;
    PASPlanGenerator::GetLocationsXRange(pointers, minX, maxX);
    // The minimum is the left edge less half the location's width, 10000 - 200 = 9800. The maximum
    // is the plain right edge, 12000.
    EXPECT_EQ(minX, 9800);
    EXPECT_EQ(maxX, 12000);
    // The first centre is minX plus half the swath, 9800 + 3000 = 12800, and each copy goes one
    // pitch lower. The third would be 8800 but stops at maxX less half the swath, 12000 - 3000 =
    // 9000.
    EXPECT_EQ(pas.GetScanCentreX(0, minX, maxX, 6000), 12800);
    EXPECT_EQ(pas.GetScanCentreX(1, minX, maxX, 6000), 10800);
    EXPECT_EQ(pas.GetScanCentreX(2, minX, maxX, 6000), 9000);
    // Hostile values neither overflow nor leave the range.
    pas.SetLayout(3, 2147483647);
    // Twice this pitch does not fit in 32 bits, so the shift needs wider arithmetic before it is
    // limited to 9000.
    EXPECT_EQ(pas.GetScanCentreX(2, minX, maxX, 6000), 9000);
    // The smallest int is written as a subtraction because 2147483648 is too large for an int
    // literal. A negative pitch pushes the centre the other way, so it stops at 12800.
    pas.SetLayout(3, -2147483647 - 1);
    EXPECT_EQ(pas.GetScanCentreX(2, minX, maxX, 6000), 12800);
}

TEST_F(PasTest, CountZeroAndAbsentLocationsGiveNoScans)
{
    MakeBoard({{{"R1", 10000, 2000, 10400, 2200}}});
    WriteLayout("Layout 0 2000\ns\na R1\nend_scan\n");
    std::unique_ptr<AcquisitionPlan> plan = GeneratePas();
    ASSERT_TRUE(plan);
    // With a count of zero the block is still read and kept as a template; only its scans and
    // location copies are left out.
    EXPECT_EQ(pas.GetScanTemplates().size(), 1u);
    EXPECT_EQ(plan->GetPointCount(), 0);
    EXPECT_EQ(board.Locations.size(), 1u);

    WriteLayout("Layout 2 2000\ns\na NOT_HERE\na NOR_THIS\nend_scan\n");
    // Cleared so that the count below covers this plan alone.
    ClearLogHistory();
    plan = GeneratePas();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->GetPointCount(), 0);
    // ScanCount gives the scans the layout asks for, two copies of one block. Neither finds a
    // location, so both are logged as empty and the plan has no points.
    EXPECT_EQ(pas.ScanCount(), 2);
    EXPECT_EQ(CountInLog("This is an empty scan will ignore it"), 2);
}

TEST_F(PasTest, ASecondPlanUsesTheCopiesTheBoardAlreadyHolds)
{
    MakeBoard({{{"R1", 10000, 2000, 10400, 2200}, {"R2", 11600, 6000, 12000, 6100}}});
    WriteLayout("Layout 3 2000\ns\na R1\na R2\nend_scan\n");
    std::unique_ptr<AcquisitionPlan> first = GeneratePas();
    ASSERT_TRUE(first);
    // The names are copied out as strings because the plan they come from is released on the next
    // line.
    const std::vector<std::string> firstNames = Names(first->GetPoint(2)->Locations);
    first.reset();
    std::unique_ptr<AcquisitionPlan> second = GeneratePas();
    ASSERT_TRUE(second);
    // The templates are replaced on each run. If they piled up, the second plan would have twice
    // the scans.
    EXPECT_EQ(pas.GetScanTemplates().size(), 1u);
    EXPECT_EQ(board.Locations.size(), 8u);
    ASSERT_EQ(second->GetPointCount(), 3);
    EXPECT_EQ(Names(second->GetPoint(2)->Locations), firstNames);

    // A new generator of a later run does not add them again either.
    PASPlanGenerator later{PlanGeneratorServices{unit, calibration, library, sampling, planes,
                                                 scales, &frameStore, &pump}};
    // A new generator has settings of its own. Copying them leaves the missing memory of earlier
    // runs as the difference under test.
    later.MutableSettings() = pas.Settings();
    std::unique_ptr<AcquisitionPlan> third(later.GeneratePlan(&board, {}, &acquisition, false, ""));
    ASSERT_TRUE(third);
    // This generator has never seen the board, so it can know of the copies only from the board's
    // own locations.
    EXPECT_EQ(board.Locations.size(), 8u);
    EXPECT_EQ(Names(third->GetPoint(2)->Locations), firstNames);
}

TEST_F(PasTest, RefusedOrMissingLayoutGivesNoPlanWithoutAnException)
{
    MakeBoard({{{"R1", 10000, 2000, 10400, 2200}}});
    EXPECT_FALSE(GeneratePas()); // no layout file
    WriteLayout("Layout three 2000\ns\na R1\nend_scan\n");
    // The word where a number belongs must end in a null plan and not in an exception from the
    // conversion.
    EXPECT_NO_THROW(EXPECT_FALSE(GeneratePas()));
    // A refused layout is turned down before the board is touched.
    EXPECT_EQ(board.Locations.size(), 1u);

    // A board name that cannot be a file name, and a missing current panel.
    WriteLayout("Layout 1 0\ns\na R1\nend_scan\n");
    // A valid layout for BRD is in place by now, so the refusal comes from the name, which would
    // lead out of the folder.
    board.Name = "../BRD";
    EXPECT_FALSE(GeneratePas());
    // The name is put back so that the missing panel is the one thing left to refuse.
    board.Name = "BRD";
    board.CurrentPanelName = "7";
    EXPECT_FALSE(GeneratePas());
    EXPECT_NE(LogText().find("Board has no panel 7"), std::string::npos);
}

TEST(BoardInfoCopies, AReferenceTakenBeforeTheAppendStillNamesItsLocation)
{
    BoardInfo board;
    board.Panels.emplace_back("1", 0, 0);
    for (int i = 0; i < 3; ++i)
    {
        Location location;
        location.name = "L" + std::to_string(i);
        // The pointer stays good because no panel is added after this.
        location.ContainingPanel = &board.Panels[0];
        board.Locations.push_back(location);
    }
    board.AddLocations({});
    // Generators and panels hold locations by address, so appending must leave existing ones where
    // they are. The 5000 copies are enough to force a move in a container that stores its elements
    // in one block.
    Location& kept = board.Locations[1];
    std::vector<Location> copies(5000, board.Locations[1]);
    for (std::size_t i = 0; i < copies.size(); ++i)
        copies[i].name = "L1~" + std::to_string(i);
    // Despite its name the call keeps the three locations already there and appends, hence 5003
    // elements on the panel.
    board.ReplaceLocations(copies);
    EXPECT_EQ(&kept, &board.Locations[1]);
    EXPECT_EQ(kept.name, "L1");
    EXPECT_EQ(board.Panels[0].Elements.size(), 5003u);
    EXPECT_EQ(board.Panels[0].Elements[1], &kept);
}

TEST_F(PasTest, MakeSingleLocationPlanReturnsItsArgument)
{
    AcquisitionPlan plan;
    Location location;
    // No new plan is made, so the result must not be deleted as if it were: here it is a local
    // variable. A null plan comes back as null.
    EXPECT_EQ(pas.MakeSingleLocationPlan(&plan, {&location}), &plan);
    EXPECT_EQ(pas.MakeSingleLocationPlan(nullptr, {}), nullptr);
}

TEST_F(PasTest, ProfilingWithoutABoardFileWritesThePasDefaultAndPlansOn)
{
    MakeBoard({{{"R1", 10000, 2000, 10400, 2200}}});
    WriteLayout("Layout 1 0\ns\na R1\nend_scan\n");
    // Profiling is asked for, but the folder holds only the layout file. The default file that
    // gets written has profiling off, so the plan starts with a scan and not with a profile frame.
    pas.MutableSettings().BoardProfilingActive = true;
    std::unique_ptr<AcquisitionPlan> plan = GeneratePas();
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->ProfilingEnabled);
    ASSERT_EQ(plan->GetPointCount(), 1);
    EXPECT_EQ(plan->GetPoint(0)->Type, AcquisitionPoint::Scan);
    const std::filesystem::path file = CadFolder() / "BRD.pro.xml";
    // The default differs by generator: this is compared with pas_default.pro.xml and not with the
    // product generator's default.pro.xml.
    EXPECT_EQ(ReadFile(file),
              ReadFile(std::filesystem::path(PLAN_GOLDEN_DIR) / "pas_default.pro.xml"));
    EXPECT_TRUE(RunTool("xmllint", {"--noout", file.string()}));

    // One requested location: no board file access, profiling off.
    std::filesystem::remove(file);
    // The file was just removed, so its absence after this call shows that planning one location
    // does not write the default again.
    plan = GeneratePas({&board.Locations[0]});
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->SingleLocationPlan);
    EXPECT_FALSE(plan->ProfilingEnabled);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PasTest, ProfilingFramesComeFirstAndTheRunInMovesTheLastOne)
{
    // Frames are spread evenly between the ends of the extent, each moved in by the offset: from 0
    // + 1000 to 10000 - 1000, in steps of 8000 / 2 = 4000.
    pas.MutableSettings().Points = 3;
    pas.MutableSettings().AnchorYStartOffset = 1000;
    pas.SetCadExtent({500, 0, 9000, 10000});
    AcquisitionPlan plan;
    ASSERT_TRUE(pas.AddProfilePoints(acquisition, plan));
    ASSERT_EQ(plan.GetPointCount(), 3);
    const std::vector<std::int32_t> ys = {1000, 5000, 9000};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(plan.GetPoint(i)->Positions[0].y, ys[i]);
        EXPECT_EQ(plan.GetPoint(i)->Positions[0].x, 500);
        EXPECT_EQ(plan.GetPoint(i)->LastProfilePoint, i == 2);
    }
    // Points 1 cannot span the board: taken as 2.
    pas.MutableSettings().Points = 1;
    AcquisitionPlan two;
    ASSERT_TRUE(pas.AddProfilePoints(acquisition, two));
    EXPECT_EQ(two.GetPointCount(), 2);

    plan.ProfilingEnabled = true;
    // Only the last frame changes. Its start moves out by the run-in to 9040 and its end goes to
    // 8900, while the middle one stays at 5000.
    pas.ApplyScanRunIn(plan, 40);
    EXPECT_EQ(plan.GetPoint(1)->Positions[0].y, 5000);
    EXPECT_EQ(plan.GetPoint(2)->Positions[0].y, 9000 + 40);
    EXPECT_EQ(plan.GetPoint(2)->Positions[1].y, 9000 - 100);
}

TEST_F(PasTest, BoardFileRulesForResolutionRunInSpeedAndPoints)
{
    // Writes the body as a whole file and loads it through the c: path, which the fixture's drive
    // C folder stands behind.
    const auto section = [&](const std::string& body)
    {
        std::ofstream(CadFolder() / "cfg.xml") << "<Config>" << body << "</Config>";
        return XMLConfig::Load("c:\\zqx\\cad\\cfg.xml");
    };
    struct Case
    {
        std::string body;
        int runIn;
        int resolution;
        int expectedResolution;
        int expectedRunIn;
    };
    // Resolutions of 35 and 9 are out of range and become 20, while 15 is kept. A run-in of 30
    // stays, 20 becomes 40 at resolution 20, and 10 becomes 30 at resolution 15.
    for (const Case& c : std::vector<Case>{{"<ScanResolution>35</ScanResolution>", 30, 0, 20, 30},
                                           {"<ScanResolution>20</ScanResolution>", 20, 0, 20, 40},
                                           {"<ScanResolution>9</ScanResolution>", 30, 0, 20, 30},
                                           {"<ScanResolution>15</ScanResolution>", 10, 0, 15, 30}})
    {
        SCOPED_TRACE(c.body);
        // Set afresh for each case, as reading the file changes the run-in.
        pas.SetScanRunInOut(c.runIn, c.runIn);
        AcquisitionPlan plan;
        ASSERT_TRUE(pas.ReadProXml(plan, section(c.body)));
        EXPECT_EQ(pas.Settings().ScanResolution, c.expectedResolution);
        int runIn = 0;
        int runOut = 0;
        pas.GetScanRunInOut(runIn, runOut);
        EXPECT_EQ(runIn, c.expectedRunIn);
        // No case names a speed or a number of points, so both come from the defaults.
        EXPECT_EQ(pas.Settings().ScanSpeed, 100000);
        EXPECT_EQ(pas.Settings().Points, 3);
    }
    AcquisitionPlan plan;
    EXPECT_FALSE(pas.ReadProXml(plan, nullptr));

    // Another registry root without profiling: no profile points.
    SetRegistryRoot("SOFTWARE\\Elsewhere\\");
    // Needed after each change of root, so that the next read judges the new root instead of
    // reusing an earlier answer.
    ResetRegistryRootCheckForTesting();
    ASSERT_TRUE(pas.ReadProXml(plan, section("<Points>5</Points>")));
    EXPECT_EQ(pas.Settings().Points, 0);
    // An explicit Active lets the file's five points through under this root too.
    ASSERT_TRUE(pas.ReadProXml(plan, section("<Active>true</Active><Points>5</Points>")));
    EXPECT_EQ(pas.Settings().Points, 5);
    // The root is not part of the fixture and would otherwise stay changed for the tests that
    // follow.
    SetRegistryRoot("SOFTWARE\\Kyvora\\");
    ResetRegistryRootCheckForTesting();
}

TEST_F(PasTest, InitialiseCapsTheSpeedOnlyWithABoardProfilingGroup)
{
    // The speed of 300000 is the same in every file, so the body decides whether the limit of
    // 200000 applies.
    const auto config = [&](const std::string& body)
    {
        std::ofstream(CadFolder() / "unit.xml")
            << "<Config><InspectionPlanGenerator><ScanSpeed>300000</ScanSpeed>" << body
            << "</InspectionPlanGenerator></Config>";
        return XMLConfig::Load("c:\\zqx\\cad\\unit.xml");
    };
    ASSERT_TRUE(pas.Initialise(config("")));
    EXPECT_EQ(pas.Settings().ScanSpeed, 300000);
    EXPECT_FALSE(pas.ProfilingActive());
    ASSERT_TRUE(pas.Initialise(config("<BoardProfiling><Active>true</Active></BoardProfiling>")));
    EXPECT_EQ(pas.Settings().ScanSpeed, 200000);
    EXPECT_TRUE(pas.ProfilingActive());
}

TEST_F(PasTest, SavedPlanNamesTheCurrentPanel)
{
    // Both locations lie at the same place on different panels, so position alone could not tell
    // which panel was planned.
    MakeBoard({{{"1:R1", 10000, 2000, 10400, 2200}}, {{"2:R1", 10000, 2000, 10400, 2200}}});
    board.CurrentPanelOnly = true;
    board.CurrentPanelName = "2";
    WriteLayout("Layout 1 0\ns\na 2:R1\nend_scan\n");
    pas.MutableSettings().SaveAcquisitionPlan = true;
    std::filesystem::create_directories(drives.DriveC() / "temp");
    std::unique_ptr<AcquisitionPlan> plan = GeneratePas();
    ASSERT_TRUE(plan);
    // The file is numbered by the current panel's name, 2, although the board's first panel is 1.
    const std::filesystem::path file = drives.DriveC() / "temp" / "spi_plan_2.xml";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(RunTool("xmllint", {"--noout", file.string()}));
}

} // namespace
} // namespace plantest
