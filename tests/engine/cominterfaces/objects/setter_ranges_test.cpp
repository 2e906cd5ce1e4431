// The options, view and board objects' setters whose values reach the scales
// file or the automatic bridging file refuse values outside their range:
// E_INVALIDARG, and neither the file nor the value in memory changes.

#include "support/InProcessEngine.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/legacy/views/ViewsTable.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "platform/com/Conversions.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using kyv::com::Variant;

constexpr int kMost = std::numeric_limits<int>::max();
constexpr int kLeast = std::numeric_limits<int>::min();
constexpr VARIANT_BOOL kTrue = -1;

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
    SetterRanges()
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        std::ofstream(kyv::paths::ToNative(MakeRootedPath(scale_file())), std::ios::binary)
            << "w 1\nn 300 90 0\n";
        EXPECT_EQ(read_scales(), 1);
        views_ = get_maximum_views();
    }
    ~SetterRanges() override
    {
        set_maximum_views(views_);
        reset_scales_file_state();
    }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
    int views_ = 0;
};

TEST_F(SetterRanges, MaximumViewsBeyondTheViewsTableAreRefused)
{
    ASSERT_EQ(object_.SetMaxNumberOfViews(kMaxViews), S_OK) << "the top of the range";
    ASSERT_EQ(get_maximum_views(), kMaxViews);
    ASSERT_EQ(object_.SetMaxNumberOfViews(40), S_OK);
    const std::string scales = RootedFileText(scale_file());
    ASSERT_NE(scales.find("\nn 40 "), std::string::npos) << scales;

    struct Case
    {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT answer;
    };
    const auto viewsPerInspection = [this](int views)
    { return object_.GetSetViewsPerInspection(&views, kTrue); };
    const std::vector<Case> cases = {
        {"SetMaxNumberOfViews one beyond",
         [this] { return object_.SetMaxNumberOfViews(kMaxViews + 1); }, E_INVALIDARG},
        {"SetMaxNumberOfViews INT32_MAX", [this] { return object_.SetMaxNumberOfViews(kMost); },
         E_INVALIDARG},
        {"GetSetViewsPerInspection one beyond", [&] { return viewsPerInspection(kMaxViews + 1); },
         E_INVALIDARG},
        {"GetSetViewsPerInspection 65536", [&] { return viewsPerInspection(65536); }, E_INVALIDARG},
        // Below 1 the older code would ask on its console: ignored, as before.
        {"SetMaxNumberOfViews INT32_MIN", [this] { return object_.SetMaxNumberOfViews(kLeast); },
         S_OK},
        {"GetSetViewsPerInspection -1", [&] { return viewsPerInspection(-1); }, S_OK},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.call(), c.answer) << c.name;
        EXPECT_EQ(get_maximum_views(), 40) << c.name;
        EXPECT_EQ(RootedFileText(scale_file()), scales) << c.name;
    }
    int views = kMost;
    ASSERT_EQ(object_.GetSetViewsPerInspection(&views, kTrue), E_INVALIDARG);
    EXPECT_EQ(views, 40) << "the value kept comes back";
}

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
        ASSERT_TRUE(VariantFromStringVector({"FALSE", c.value}, &values));
        EXPECT_EQ(object_.SetAutoBridgeXMLValues(tags, values), E_INVALIDARG)
            << c.tag << " " << c.value;
        EXPECT_EQ(RootedFileText("data\\AutoBridgeConfig.xml"), file) << c.tag << " " << c.value;
    }
}

} // namespace
