// The older road's area coverage: the board's lead and pad files loaded
// when the package description file is there, and the coverage and chosen
// outline stored in a component's results.

#include "RoadFixture.h"

#include "engine/board/legacy/footprint/LeadPadGeometry.h"
#include "engine/board/legacy/footprint/PackageLibraryFlat.h"
#include "engine/board/legacy/footprint/PackageOverlays.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/coverage/AreaCoverage.h"
#include "engine/inspection/legacy/coverage/AreaCoverageForEngine.h"
#include "engine/paste/calibration/Scales.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// SizeX SizeY, two reserved, row distances, pitch, pitch X/Y, N/S/E/W
// pitches, N/S/E/W pins.
constexpr const char* kPadLine = " aux g1 TWO 600 800 0 0 0 0 2000 0 0 0 0 0 0 0 0 0 0\n";
constexpr const char* kLeadLine = " aux g1 TWO 500 700 0 0 0 0 1800 0 0 0 0 0 0 0 0 0 0\n";

class AreaCoverage : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        savedX_ = older_paste_scales().XScale();
        savedY_ = older_paste_scales().YScale();
        // 10 microns a pixel in x, 20 in y.
        older_paste_scales().SetXScale({10, 1});
        older_paste_scales().SetYScale({20, 1});
        set_coverage_orientation(0);
    }

    void TearDown() override
    {
        older_paste_scales().SetXScale(savedX_);
        older_paste_scales().SetYScale(savedY_);
        set_coverage_orientation(0);
        RoadFixture::TearDown();
    }

    int& Switch() { return scan_context().road.dispatch.leadToPadCoverageFlag; }

    // A board whose files hold the component (names are unique per test:
    // the package library only ever adds).
    void WriteBoard(const std::string& board, const std::string& component)
    {
        Write("cad/" + board + ".pad", component + kPadLine);
        Write("cad/" + board + ".lead", component + kLeadLine);
    }

    static bool Known(const char* component)
    {
        PadInfoRecord pad{};
        find_pad_info(component, &pad);
        return pad.ComponentName[0] != '\0';
    }

    ScalePair savedX_{}, savedY_{};
};

TEST_F(AreaCoverage, WithoutTheDescriptionFileNoFileIsReadAndTheSwitchGoesOff)
{
    WriteBoard("nodesc", "nd1");
    Switch() = 1;
    EXPECT_EQ(load_lead_pad_files("nodesc.vew"), 0);
    EXPECT_EQ(Switch(), 0);
    EXPECT_FALSE(Known("nd1"));
    // Off: not even the description file is looked for.
    Write("cad/quosten.txt", "");
    EXPECT_EQ(load_lead_pad_files("nodesc.vew"), -1);
    EXPECT_FALSE(Known("nd1"));
}

// The switch as the engine starts it (the fixture's fresh scan context):
// no coverage runs before a board is loaded, and the first board load looks
// for the package description file and loads the board's files.
TEST_F(AreaCoverage, TheEnginesFirstBoardLoadLooksForThePackageFiles)
{
    WriteBoard("first", "fb1");
    Write("cad/quosten.txt", "");
    EXPECT_EQ(Switch() & 1, 0);
    EXPECT_EQ(load_lead_pad_files("first.vew"), 1);
    EXPECT_EQ(Switch(), 3);
    EXPECT_TRUE(Known("fb1"));
}

TEST_F(AreaCoverage, TheBoardsFilesLoadWithTheCallersNameLeftWhole)
{
    WriteBoard("withdesc", "wd1");
    Write("cad/quosten.txt", "");
    Switch() = 1;
    char board[] = "withdesc.vew";
    EXPECT_EQ(load_lead_pad_files(board), 1);
    EXPECT_STREQ(board, "withdesc.vew");
    EXPECT_EQ(Switch(), 3);
    EXPECT_TRUE(Known("wd1"));
    EXPECT_NE(std::string(get_pad_file_name()).find("withdesc.pad"), std::string::npos);
    EXPECT_NE(std::string(get_lead_file_name()).find("withdesc.lead"), std::string::npos);
    // A board name that leaves the board folder loads nothing.
    WriteBoard("../outside", "out1");
    EXPECT_EQ(load_lead_pad_files("..\\outside.vew"), -1);
    EXPECT_EQ(load_lead_pad_files("../outside.vew"), -1);
    EXPECT_FALSE(Known("out1"));
}

TEST_F(AreaCoverage, TheCoverageFollowsTheOrientationAndTheTypeN0000GivesZero)
{
    WriteBoard("cov", "cv1");
    Write("cad/quosten.txt", "");
    Switch() = 1;
    ASSERT_EQ(load_lead_pad_files("cov.vew"), 1);
    Switch() = 1; // no drawing
    const double nominal = TwoLeadOverlap(600, 800, 2000, 500, 700, 1800, 0, 0, 0.0);
    const auto percent = [&](int dx, int dy)
    {
        return static_cast<int>(TwoLeadOverlap(600, 800, 2000, 500, 700, 1800, dx, dy, 0.0) /
                                nominal * 100.0);
    };

    struct Case
    {
        int ori;
        AlgResults results;
        int coverage;
    };
    // End offsets 500 and 700 (mean 600 hundredths of a pixel, 60 microns
    // in x), across offset 1000 (200 microns in y).
    AlgResults r{};
    r[1] = 500;
    r[2] = 700;
    r[3] = 1000;
    // At 0 the coverage offset is (-59, 200) (the half micron is added
    // before the truncation): leads (-59, 200) along the
    // pads' axes. At 90 it is (60, 200), read across: leads (-200, 60).
    const Case cases[] = {{0, r, percent(-59, 200)}, {90, r, percent(-200, 60)}};
    for (const Case& c : cases)
    {
        AlgResults results = c.results;
        set_best_outline_index(0);
        EXPECT_EQ(area_coverage("cv1", "c0603", c.ori, 10, 10, 30, 20, results), 0);
        EXPECT_EQ(results[5], c.coverage) << c.ori;
        EXPECT_LT(results[5], 100) << c.ori;
        EXPECT_EQ(get_coverage_orientation(), c.ori);
        EXPECT_EQ(results[14], get_best_outline_index());
        EXPECT_GE(results[14], 1);
    }

    AlgResults n = r;
    n[5] = 77;
    n[14] = 3;
    EXPECT_EQ(area_coverage("cv1", "n0000", 0, 10, 10, 30, 20, n), 0);
    EXPECT_EQ(n[5], 0);
    EXPECT_EQ(n[14], 0);
    // A component the library does not know has no coverage.
    AlgResults unknown = r;
    area_coverage("nosuch", "c0603", 0, 10, 10, 30, 20, unknown);
    EXPECT_EQ(unknown[5], 0);
}

TEST_F(AreaCoverage, OutlinesAreDrawnForTheEditorsPackageClassOnlyAtFullDisplaySpeed)
{
    std::vector<unsigned char> pixels(640 * 480, 0);
    CDirectDisplay display(640, 480, 640, 480, 0, pixels.data(), 0);
    resume_graphics_recording();
    set_frame_display(&display);
    display_attach(0, 0, 0, 0);
    current_pad_info() = PadInfo("p", "", "", "", "2Lead", {600, 800, 2000});
    saved_pad_info() = current_pad_info();
    LeadInfoRecord lead{};
    std::strcpy(lead.ComponentName, "drawn1");
    std::strcpy(lead.PackageClass, "TWO");
    set_current_lead_info(&lead);
    struct Case
    {
        int leadPadSwitch, fast;
        const char* packageClass;
        bool drawn;
    };
    const Case cases[] = {{3, 0, "TWO", true},
                          {3, 0, "2Lead", true},
                          {3, 1, "2Lead", false},
                          {1, 0, "2Lead", false},
                          {3, 0, "drawn1", false}};
    for (const Case& c : cases)
    {
        std::strcpy(lead.PackageClass, c.packageClass);
        set_current_lead_info(&lead);
        Switch() = c.leadPadSwitch;
        scan_context().scan.fast = c.fast;
        clear_graphics_list();
        AlgResults results{};
        area_coverage("drawn1", "c0603", 0, 100, 100, 140, 120, results);
        // Two pads as laid down and two moved: four lines each.
        EXPECT_EQ(graphics_list_count(), c.drawn ? 16 : 0)
            << c.leadPadSwitch << " " << c.fast << " " << c.packageClass;
    }
    std::memset(&lead, 0, sizeof lead);
    set_current_lead_info(&lead);
    set_frame_display(nullptr);
    display_attach(0, 0, 0, 0);
    clear_graphics_list();
}

TEST_F(AreaCoverage, TheEngineFillsTheDispatchStepForItsLife)
{
    ASSERT_FALSE(older_road_steps().areaCoverage);
    {
        AreaCoverageForEngine step;
        ASSERT_TRUE(older_road_steps().areaCoverage);
        AlgResults results{};
        results[5] = 12;
        older_road_steps().areaCoverage("x", "n0000", 0, {0, 0, 1, 1}, results);
        EXPECT_EQ(results[5], 0);
    }
    EXPECT_FALSE(older_road_steps().areaCoverage);
}

} // namespace
