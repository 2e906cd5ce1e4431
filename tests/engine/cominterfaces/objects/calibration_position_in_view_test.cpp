// The calibration object's crawl test and position-in-view records through
// the engine object: the crawl test's parameters from an array of any size,
// held to their limits, and the upload refused without test results.

#include "EngineWithConsole.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/startup/GlobalInfo.h"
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

} // namespace
} // namespace calibration_position_in_view_test
