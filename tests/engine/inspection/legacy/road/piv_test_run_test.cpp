// The position-in-view test run over a script: the grid of places around
// the view centre, the tables it writes (read back as position-in-view
// records), the result files kept inside data/, and a script that measures
// nothing.

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"
#include "engine/inspection/legacy/piv/PivRecords.h"
#include "engine/inspection/legacy/piv/PivRecordsFile.h"
#include "engine/inspection/legacy/piv/PivTest.h"
#include "engine/paste/calibration/Scales.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// The test's waits take no time.
class NoWaits final : public ViewRoadLink
{
public:
    void SleepSeconds(int) override {}
    void SleepMicroseconds(long long) override {}
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PivTestRun : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        savedScales_ = {older_paste_scales().XScale(), older_paste_scales().YScale()};
        older_paste_scales().SetXScale({1000, 100}); // 10 microns a pixel
        older_paste_scales().SetYScale({1000, 100});
        set_scales_image_size(kW, kH);
        update_view_and_aspect(); // a view of 1280 x 960 microns
        savedViewSize_ = {view_size[0], view_size[1]};
        view_size[0] = 1280;
        view_size[1] = 960;
        set_piv_value(0);
        piv_test_state() = PivTestState{};
        std::filesystem::create_directories("data");
        std::filesystem::create_directories("log");
        std::filesystem::create_directories("res");
        LoadLibrary("DEVICE c1\nSEARCH 100 100\n\n");
        // The presence follows the box's place in the image.
        register_component_algorithm("Chip", "c",
                                     [this](const AlgEntryCall& call, AlgResults& r)
                                     {
                                         ++calls;
                                         r[0] = call.x1;
                                         return 1;
                                     });
        const int view = AddView(10000, 10000);
        AddRow(view, "c10", "c1", -50, -50, 50, 50);
    }
    void TearDown() override
    {
        remove_component_algorithm("Chip");
        set_piv_value(0);
        set_piv_table({});
        older_paste_scales().SetXScale(savedScales_.first);
        older_paste_scales().SetYScale(savedScales_.second);
        view_size[0] = savedViewSize_.first;
        view_size[1] = savedViewSize_.second;
        RoadFixture::TearDown();
    }
    static void Script(const std::string& text) { std::ofstream("data/piv_script.txt") << text; }

    int calls = 0;
    std::pair<ScalePair, ScalePair> savedScales_;
    std::pair<int, int> savedViewSize_;
    NoWaits noWaits_;
    LinkInstallation<ViewRoadLink> noWaitsInstalled_ = install_view_road_link(noWaits_);
};

TEST_F(PivTestRun, AGridAroundTheCentreIsWrittenAsRecordsTheLookupReads)
{
    Script("d piv_out.txt\nr c10 3 3 1 500\n");
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(piv_test_run_script("data/piv_script.txt", -1, 0), 0);
    // The first place, the centre twice, nine places, the last look.
    EXPECT_EQ(calls, 1 + 2 + 9 + 1);
    EXPECT_EQ(get_view_cal_file_name(), "data/piv_out.txt") << "the file the upload takes";
    EXPECT_EQ(get_piv_value(), 0) << "the mode is put back";
    const std::string written = ReadFile("data/piv_out.txt");
    EXPECT_THAT(written, testing::HasSubstr("ty c1       c10        0  3  3\n"));
    EXPECT_THAT(written, testing::HasSubstr("! Overall X="));
    EXPECT_THAT(ReadFile("log/piv_results.log"), testing::StartsWith("Overall X="));
    EXPECT_THAT(ReadFile("res/overall_cmp.csv"), testing::StartsWith("! Overall X="));
    // The component and the table are back where they were.
    EXPECT_EQ(view_table[0].x, 10000);
    EXPECT_EQ(row_table[0].box[0], -50);

    // The file reads as one record of 3 x 3 places whose centre deviates by
    // nothing and whose presence grows with x.
    ASSERT_EQ(load_piv_records("data/piv_out.txt"), 1);
    const PivTable table = piv_table();
    const PivRecord& r = table.records.at(0);
    EXPECT_EQ(r.typeName, "c1");
    EXPECT_EQ(r.columns, 3);
    EXPECT_EQ(r.rows, 3);
    EXPECT_LT(r.columnX[0], 0);
    EXPECT_EQ(r.columnX[1], 0);
    EXPECT_EQ(r.dx[kPivGridSide + 1], 0);
    const std::string text = written.substr(written.find("pr "));
    int left = 0, middle = 0, right = 0, y = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "pr %d %d %d %d", &y, &left, &middle, &right), 4) << text;
    EXPECT_LT(left, middle);
    EXPECT_LT(middle, right);
    EXPECT_EQ(middle, 0) << written;
}

TEST_F(PivTestRun, WithoutAFileLineTheResultsGoToTheViewCalibration)
{
    Script("r c10 1 1 1 500\n");
    EXPECT_EQ(piv_test_run_script("data/piv_script.txt", -1, 0), 0);
    EXPECT_EQ(get_view_cal_file_name(), "data/view_cal.txt");
    EXPECT_THAT(ReadFile("data/view_cal.txt"), testing::HasSubstr("ty c1       c10"));
}

TEST_F(PivTestRun, AScriptWithoutRLinesWritesNoOverallLineAndKeepsItsFilesInData)
{
    std::ofstream("data/old_results.txt") << "old";
    std::ofstream("outside.txt") << "keep";
    Script("m 3\nd old_results.txt\nf ../outside.txt\nd /tmp/abs.txt\n");
    set_piv_value(7);
    EXPECT_EQ(piv_test_run_script("data/piv_script.txt", 5, 0), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(std::filesystem::exists("data/old_results.txt"));
    EXPECT_EQ(ReadFile("outside.txt"), "keep");
    EXPECT_FALSE(std::filesystem::exists("log/piv_results.log"));
    EXPECT_EQ(get_piv_value(), 7);
    EXPECT_EQ(get_view_cal_file_name(), "xxxx");
}

TEST_F(PivTestRun, AnXLineEndsTheScriptAndASingleColumnStaysOnTheCentre)
{
    EXPECT_EQ(piv_grid_step(1100, 9), 125);
    EXPECT_EQ(piv_grid_step(1100, 1), 0);
    EXPECT_EQ(piv_grid_step(1100, 0), 0);
    Script("f one.txt\nr c10 1 1 1 500\nx\nr c10 3 3 1 500\n");
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(piv_test_run_script("data/piv_script.txt", 0, 0), 0);
    EXPECT_EQ(calls, 1 + 2 + 1 + 1);
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr("PIV test Teminated Prematurely at level 1")));
    EXPECT_THAT(ReadFile("data/one.txt"), testing::HasSubstr("ty c1       c10        0  1  1\n"));
    EXPECT_EQ(piv_test_run_script("data/none.txt", 0, 0), 0);
}

} // namespace

namespace
{

TEST_F(PivTestRun, ExtremeMeasuresAndMarginsAreHeldToWhatATestCanUse)
{
    // At most eight measures a place (the centre's twice over too): the
    // first look, the centre, nine places, the last look.
    Script("d far.txt\nr c10 3 3 2147483647 500\n");
    EXPECT_EQ(piv_test_run_script("data/piv_script.txt", 0, 0), 0);
    EXPECT_EQ(calls, 1 + kPivMeasureMost + 9 * kPivMeasureMost + 1);
    // A margin far below zero puts every place outside the image: each row
    // of places ends at its first.
    calls = 0;
    Script("d far.txt\nr c10 3 3 1 -2147483648\n");
    EXPECT_EQ(piv_test_run_script("data/piv_script.txt", 0, 0), 0);
    EXPECT_EQ(calls, 1 + 2 + 0 + 1);
    EXPECT_EQ(view_table[0].x, 10000);
    EXPECT_EQ(row_table[0].box[0], -50);
}

} // namespace
