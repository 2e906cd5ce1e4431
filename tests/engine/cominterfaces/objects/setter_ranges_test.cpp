// The options object's automatic bridging values refuse numbers outside the
// range the board load takes them in: E_INVALIDARG, and the file is kept.

#include "support/engine/InProcessEngine.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/com/Conversions.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using kyv::com::Variant;

// Writes one accepted pair of bridging values, keeps the resulting XML text, then sends numbers
// that are out of range or malformed and requires E_INVALIDARG with the file still identical to
// that text. A set therefore has to be judged as a whole before any of it is written.
constexpr int kMost = std::numeric_limits<int>::max();
constexpr int kLeast = std::numeric_limits<int>::min();

// A file that cannot be opened reads as empty text; the search for the written tag in the test
// rules that out before the text serves as the reference.
std::string RootedFileText(const std::string& olderPath)
{
    std::ifstream file(kyv::paths::ToNative(MakeRootedPath(olderPath)), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class SetterRanges : public ::testing::Test
{
protected:
    SetterRanges() { TheControl()->SystemState().SetState(kStateWaitingForBoard, 0); }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

TEST_F(SetterRanges, AutomaticBridgingNumbersOutsideTheirRangeAreRefused)
{
    Variant tags;
    Variant values;
    ASSERT_TRUE(VariantFromStringVector({"Active", "MaxBGASizeMicrons"}, &tags));
    ASSERT_TRUE(VariantFromStringVector({"TRUE", "25000"}, &values));
    ASSERT_EQ(object_.SetAutoBridgeXMLValues(tags, values), S_OK) << "the top of the range";
    const std::string file = RootedFileText("data\\AutoBridgeConfig.xml");
    ASSERT_NE(file.find("<MaxBGASizeMicrons>25000<"), std::string::npos) << file;

    struct Case
    {
        std::string tag;
        std::string value;
    };
    // 25001 is one past the accepted 25000, and 10001 and -1 try both ends of the ratio. 65536
    // would turn into 0 if cut to 16 bits, and "12abc" would pass as 12 if parsing stopped at the
    // first letter.
    const std::vector<Case> cases = {
        {"MinLongSideToShortSideRatioBy100", "10001"},
        {"MinLongSideToShortSideRatioBy100", "-1"},
        {"MaxLongSideMicrons", "25001"},
        {"MaxLongSideMicrons", std::to_string(kMost)},
        {"MaxLongSideMicrons", std::to_string(kLeast)},
        {"MaxBGASizeMicrons", "65536"},
        {"MaxBGASizeMicrons", "NaN"},
        {"MaxBGASizeMicrons", "12abc"},
        {"MaxBGASizeMicrons", ""},
    };
    for (const Case& c : cases)
    {
        // A good value beside the bad one is not written either.
        ASSERT_TRUE(VariantFromStringVector({"Active", c.tag}, &tags));
        // The file holds TRUE for Active from the first set, so writing this valid FALSE would
        // change the text and show up below.
        ASSERT_TRUE(VariantFromStringVector({"FALSE", c.value}, &values));
        EXPECT_EQ(object_.SetAutoBridgeXMLValues(tags, values), E_INVALIDARG)
            << c.tag << " " << c.value;
        EXPECT_EQ(RootedFileText("data\\AutoBridgeConfig.xml"), file) << c.tag << " " << c.value;
    }
}

} // namespace
