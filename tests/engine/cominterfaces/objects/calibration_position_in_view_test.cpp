// The calibration object's crawl test and position-in-view records through
// the engine object: the crawl test's parameters from an array of any size,
// held to their limits, the upload refused without test results, the test
// run over the remembered file in either mode, and the reload of the offset
// tables with the records.

#include "EngineWithConsole.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/legacy/piv/PivRecords.h"
#include "engine/inspection/legacy/piv/PivTest.h"
#include "platform/com/Conversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Named apart: the test files are compiled together.
namespace calibration_position_in_view_test
{
namespace
{

namespace fs = std::filesystem;

class PositionInView : public object_tests::EngineWithConsole
{
protected:
    PositionInView() { TheControl()->SystemState().SetState(kStateWaitingForBoard, 0); }

    // The crawl test's record of the run with these parameters.
    std::string CrawlRecord(const std::vector<std::int32_t>& parameters)
    {
        fs::remove("multi_test.txt");
        kyv::com::Variant array;
        VariantFromIntVector(parameters, &array);
        EXPECT_EQ(object_.MultiInspectBox(array), S_OK);
        std::ifstream in("multi_test.txt");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(PositionInView, CrawlTestTakesTheElementsGivenAndHoldsThemToTheirLimits)
{
    // Fx beyond 1000, Rx beyond 20; no samples (count 0).
    const std::string full = CrawlRecord({5000, 7, 25, 3, 4, 5, 6, 8, 1, 2, 0, 0, 0, 1, 0, 99});
    EXPECT_NE(full.find("Fx,y = 1000   7, Rxy=  20   3, Vxy=   4   5"), std::string::npos) << full;
    EXPECT_NE(full.find("Count=  0, Jump= 0, Snaps= 1, Single= 1"), std::string::npos) << full;
    EXPECT_NE(full.find("Delta_x =   6 Delta_y =   8"), std::string::npos) << full;
    // Elements the client did not send count as 0; none is read beyond the array.
    const std::string shortArray = CrawlRecord({-3, 12});
    EXPECT_NE(shortArray.find("Fx,y =   0  12, Rxy=   0   0, Vxy=   0   0"), std::string::npos)
        << shortArray;
    EXPECT_NE(shortArray.find("Delta_x =   0 Delta_y =   0"), std::string::npos);
    EXPECT_FALSE(CrawlRecord({}).empty());
    EXPECT_TRUE(console_->Holds("Single Component Crawl test Rev 3.3"));
}

TEST_F(PositionInView, UploadWithoutTestResultsSaysSoAndKeepsTheRecords)
{
    const bool hadRecords = fs::exists("data/pos_in_view.txt");
    ASSERT_EQ(object_.SavePositionInViewRecords(), S_OK);
    EXPECT_TRUE(console_->Holds("Error: PIV records not available for Upload"));
    EXPECT_EQ(fs::exists("data/pos_in_view.txt"), hadRecords);
    EXPECT_FALSE(fs::exists("data/pos_in_view.bak"));
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(PositionInView, TheTestRunsTheRememberedFileInTheModeAsked)
{
    piv_test_state() = PivTestState{};
    const std::string previous = get_view_file_name();
    set_view_file_name("pivboard.vew");
    ASSERT_EQ(object_.CreatePositionInViewFile(5), S_OK);
    ASSERT_TRUE(fs::exists("pivboard.piv"));
    // The script as the engineer may edit it: an old result file deleted,
    // then the end of the test before its component.
    fs::create_directories("data");
    std::ofstream("data/piv_old.txt") << "old";
    std::ofstream("pivboard.piv") << "d piv_old.txt\nx\nr c10 3 3 1 500\n";
    set_piv_value(4);
    ASSERT_EQ(object_.StartPositionInViewTest(-1, 0), S_OK);
    EXPECT_TRUE(console_->Holds("Multi Component Position In view test [Create]"));
    EXPECT_TRUE(console_->Holds("PIV test Teminated Prematurely at level 1"));
    EXPECT_FALSE(fs::exists("data/piv_old.txt"));
    EXPECT_EQ(get_piv_value(), 4) << "the mode is put back";
    EXPECT_EQ(get_view_cal_file_name(), "xxxx") << "nothing measured";
    ASSERT_EQ(object_.StartPositionInViewTest(0, 0), S_OK);
    EXPECT_TRUE(console_->Holds("Multi Component Position In view test [Check ]"));
    fs::remove("pivboard.piv");
    set_piv_value(0);
    set_view_file_name(previous.c_str());
}

TEST_F(PositionInView, CopyOffsetFileReloadsTheTypeOffsetsAndTheRecords)
{
    const fs::path records = "data/pos_in_view.txt";
    const bool hadRecords = fs::exists(records);
    const std::string kept = hadRecords ? ReadText(records) : std::string();
    // One record as the position-in-view test writes it: a 1 x 1 grid.
    fs::create_directories("data");
    std::ofstream(records) << "ty c0603    c10       90  1  1\ncx        0\n"
                              "dx   0    7\n\ndy   0   -2\n";
    set_piv_table({});
    ASSERT_EQ(object_.CopyOffsetFile(), S_OK);
    EXPECT_TRUE(console_->Holds("Clearing and reloading Type Offsets"));
    EXPECT_TRUE(console_->Holds("1 records loaded from data/pos_in_view.txt"));
    const PivTable table = piv_table();
    ASSERT_EQ(table.records.size(), 1u);
    EXPECT_EQ(table.records[0].typeName, "c0603");
    EXPECT_EQ(table.records[0].angle, 90);
    EXPECT_EQ(table.records[0].dx[0], 7);
    EXPECT_EQ(table.records[0].dy[0], -2);
    set_piv_table({});
    if (hadRecords)
        std::ofstream(records) << kept;
    else
        fs::remove(records);
}

} // namespace
} // namespace calibration_position_in_view_test
