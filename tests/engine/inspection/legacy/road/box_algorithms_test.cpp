// The box primitives, the box-statistics family of algorithms and the end
// boxes, on the fixture's image.

#include "RoadFixture.h"

#include "engine/image/legacy/analysis/ImageAccess.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/inspection/legacy/algorithms/BoxAlgorithms.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/algorithms/EndBox.h"
#include "engine/inspection/legacy/algorithms/LineProfiles.h"

#include <numeric>

class BoxAlgorithms : public RoadFixture
{
protected:
    CurTypeGeometry& Geometry() { return scan_context().road.dispatch.geometry; }
};

TEST_F(BoxAlgorithms, EmptyBoxesGiveTheirNeutralValues)
{
    EXPECT_EQ(box_min(10, 10, 20, 10, vram), 255);
    EXPECT_EQ(box_max(10, 10, 20, 10, vram), 0);
    EXPECT_EQ(box_mean(10, 10, 9, 20, vram), 0);
    Fill(10, 10, 12, 12, 100);
    EXPECT_EQ(box_max(10, 10, 12, 12, vram), 100);
    EXPECT_EQ(box_min(9, 10, 12, 12, vram), 40);
    EXPECT_EQ(box_mean(10, 10, 11, 11, vram), 100); // inclusive
}

TEST_F(BoxAlgorithms, SumupLinesDividesByTheExtent)
{
    std::vector<int> out(32, 0);
    EXPECT_EQ(sumuplines(vram, 10, 10, 20, 12, out.data(), 3, 1, 1), 13);
    EXPECT_EQ(out[3], 40 * 11 / 10);
    EXPECT_EQ(sumuplines(vram, 10, 10, 20, 10, out.data(), 0, 1, 1), 0); // dy 0
    EXPECT_EQ(sumuplines(vram, 10, 10, kW, 12, out.data(), 0, 1, 1), 0); // off the image
}

TEST_F(BoxAlgorithms, TwoPointFilterDropsAReducerThatLeavesTooLittle)
{
    std::vector<int> a(40), b(40), work(40, 0);
    for (int i = 0; i < 40; ++i)
        a[static_cast<std::size_t>(i)] = (i * 7) % 23;
    b = a;
    EXPECT_EQ(tpfmsp(a.data(), work.data(), 40, 20, 6), tpfmsp(b.data(), work.data(), 40, 20, 0));
}

TEST_F(BoxAlgorithms, VerticalRulerAtTheLeftEdgeUsesThreeColumnsAtOne)
{
    for (int x = 0; x < kW; ++x)
        Fill(x, 0, x + 1, kH, static_cast<unsigned char>(x * 2));
    std::vector<int> clipped(10), plain(10);
    get_v_ruler_clipped(0, 5, 10, clipped.data(), 1, 2, 9);
    get_v_ruler(1, 5, 10, plain.data(), 1, 1, 3);
    EXPECT_EQ(clipped, plain);
    get_v_ruler_clipped(kW - 1, 5, 10, clipped.data(), 1, 2, 9);
    get_v_ruler(kW - 2, 5, 10, plain.data(), 1, 1, 3);
    EXPECT_EQ(clipped, plain);
}

TEST_F(BoxAlgorithms, CombinationRuleModes)
{
    const std::array<int, 3> mean{100, 50, 20};
    const std::array<int, 3> sigma{10, 5, 2};
    struct Case
    {
        int s, m, value;
    };
    for (const Case c : {Case{0, 0, 100}, Case{1, 0, 10}, Case{2, 9, 110}, Case{3, 14, 90},
                         Case{0, 1, 80}, Case{0, 3, 20}, Case{0, 5, 12}, Case{0, 8, 72},
                         Case{0, 10, 56}, Case{0, 12, 61}, Case{0, 13, 51}, Case{0, -1, 100}})
        EXPECT_EQ(combine_box_statistics(c.s, c.m, mean, sigma), c.value) << c.s << " " << c.m;
}

TEST_F(BoxAlgorithms, BoxStatisticsMeasureOneOrThreeSubBoxes)
{
    Fill(40, 40, 50, 50, 200);
    CurTypeGeometry& g = Geometry();
    g.bodyLengthX = 10;
    g.bodyLengthY = 10;
    g.bodyOffsetX = 10;
    AlgResults r{};
    proc_box_stats(40, 40, 50, 50, 0, 0, "d1", r); // m = 0: the first sub-box, its mean
    EXPECT_EQ(r[0], 40);                           // shifted one body offset to the right
    g.camdata[2] = 1;                              // m = 1: first minus third
    proc_box_stats(30, 40, 40, 50, 0, 0, "d1", r);
    EXPECT_EQ(r[0], 200 - 40);
    g.bodyLengthX = 0; // as wide as the box
    g.bodyOffsetX = 0;
    g.camdata[2] = 0;
    proc_box_stats(40, 40, 50, 50, 0, 0, "d1", r);
    EXPECT_EQ(r[0], 200);
}

TEST_F(BoxAlgorithms, HistogramPresenceAndItsLimit)
{
    LoadLibrary(TypeText("pb1", "CAMDATA 11 0 0 0\n"));
    ASSERT_EQ(select_dev_type("pb1", "1:r1"), 1);
    CurTypeGeometry& g = Geometry();
    g.camdata = {11, 0, 0, 0};
    g.bodyLengthX = 20;
    g.bodyLengthY = 10;
    g.presenceLimit = -50;
    Fill(30, 30, 50, 40, 60);
    AlgResults r{};
    r[3] = 777;
    EXPECT_EQ(histogram_presence_entry(30, 25, 50, 45, 0, 0, "1:r1", "pb1", r), 1);
    EXPECT_EQ(g.camdata[0], 2); // 11 is outside 2..10
    int camdata[4] = {};
    get_cur_dev_camdata(&camdata[0], &camdata[1], &camdata[2], &camdata[3]);
    EXPECT_EQ(camdata[0], 2);
    EXPECT_EQ(r[0], 60);
    EXPECT_EQ(r[3], 777); // absent above 50: the offsets are left alone
    g.presenceLimit = 50;
    EXPECT_EQ(histogram_presence_entry(30, 25, 50, 45, 0, 0, "1:r1", "pb1", r), 1);
    EXPECT_NE(r[3], 777);
}

TEST_F(BoxAlgorithms, FocusClampsItsSettingAndTheDefaultEntryMarksItsResults)
{
    LoadLibrary(TypeText("y1", "CAMDATA 12 0 0 0\n"));
    ASSERT_EQ(select_dev_type("y1", "1:r1"), 1);
    Geometry().camdata = {12, 0, 0, 0};
    AlgResults r{};
    r[0] = 5;
    EXPECT_EQ(focus_of_box(10, 10, 20, 20, 0, 0, "1:r1", r), 0);
    EXPECT_EQ(Geometry().camdata[0], 8);
    EXPECT_EQ(r[0], 0);
    // The focus step gives element 0, truncated: 200 bars, the box, the
    // second CAMDATA value as the resolution and the component's name.
    Geometry().camdata = {3, 150, 0, 0};
    std::string asked;
    older_road_steps().measureFocusMtf =
        [&](int bars, const DispatchBox& box, int resolution, const std::string& name)
    {
        asked = std::to_string(bars) + " " + std::to_string(box.x1) + " " + std::to_string(box.y2) +
                " " + std::to_string(resolution) + " " + name;
        return 1.9f;
    };
    EXPECT_EQ(focus_of_box(10, 11, 20, 21, 0, 0, "1:r1", r), 0);
    older_road_steps().measureFocusMtf = {};
    EXPECT_EQ(asked, "200 10 21 150 1:r1");
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(no_algorithm_entry(10, 10, 20, 20, r), 1);
    EXPECT_EQ(r[0], 10);
    EXPECT_EQ((std::vector<int>{r[1], r[2], r[3], r[4]}), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(BoxAlgorithms, EndBoxesAlternateAndSpreadsDivideByOneWithoutPixels)
{
    end_box_record() = EndBoxRecord{};
    Geometry().bodyLengthX = 6;
    Geometry().bodyLengthY = 4;
    record_end_box(1, 2);
    record_end_box(3, 4);
    Geometry().bodyLengthX = 9;
    record_end_box(5, 6);
    const EndBoxRecord& e = end_box_record();
    EXPECT_EQ((std::vector<int>{e.xA, e.yA, e.xB, e.yB, e.bw}), (std::vector<int>{5, 6, 3, 4, 9}));
    Fill(10, 10, 12, 11, 250);
    int sy = -1, sx = -1;
    EXPECT_EQ(bright_spot_spread(10, 10, 12, 11, 200, 1050, 1000, 0, &sy, &sx), 0);
    // Sums 10 then 20 (y), 10 then 21 (x): |10 - 1000| + |20 - 1000| over 1, / 100.
    EXPECT_EQ(sy, (990 + 980) / 100);
    EXPECT_EQ(sx, (1040 + 1029) / 100);
    // The sums run on: the next call starts from where this one ended.
    bright_spot_spread(10, 10, 12, 11, 200, 1050, 1000, 2, &sy, &sx);
    EXPECT_EQ(end_box_record().sumY, 40);
}

TEST_F(BoxAlgorithms, EdgeAngleUsesTheKeptFactor)
{
    AlgResults r{};
    r[1] = 100;
    r[2] = 0;
    edge_angle_degrees(r, 100, 1);
    EXPECT_EQ(r[4], static_cast<int>(std::atan2(100.0, 10000.0) * 10 * 57.295780490442965));
}

TEST_F(BoxAlgorithms, LineProfilesFindTheBrightWindowFromTheCentre)
{
    EXPECT_EQ(line_profile_band(100), 11);
    EXPECT_EQ(line_profile_band(20), 5);
    Fill(60, 40, 70, 60, 200); // a bright window of 10 in a line of 100 from x 10
    // Without subpixel: 50 (n - d - 2 l) with l = 50.
    EXPECT_EQ(measure_h_line_profile(10, 50, 110, 10, 0, 1, 0), 50 * (100 - 10 - 100));
    // A line past the bottom moves up by the excess (rows 4..95: n = 92, the
    // window from row 40 at l = 36).
    EXPECT_EQ(measure_v_line_profile(65, 0, 100, 10, 0, 1, 0), 50 * (92 - 10 - 72));
    // One past the left edge loses the part outside (x 0..80, l = 60).
    EXPECT_EQ(measure_h_line_profile(-10, 50, 90, 10, 0, 1, 0), 50 * (80 - 10 - 120));
}

namespace
{

// The current device's correlation kernel, as the type library gives it.
struct KernelOfTheTest final : OlderImageServices
{
    std::array<int, 4> kernel{};
    std::optional<std::array<int, 4>> CurrentDeviceFilterOffsets() override { return kernel; }
    std::optional<int> CurrentDevicePresenceLimit() override { return 0; }
};

} // namespace

TEST_F(BoxAlgorithms, RegionStatisticsPlaceTheBodyByItsCorrelationEdges)
{
    // A bright body 9 pixels long across a box (20, 20)-(80, 60) centred on
    // 40; the kernel's inner taps (2 and 10) put the body's centre at the
    // peak + 6, so a centred body is 0 off and each pixel of shift 100.
    KernelOfTheTest services;
    services.kernel = {-1, 2, 10, -11};
    const LinkInstallation<OlderImageServices> installed = install_older_image_services(services);
    corr_reset_mode();
    CurTypeGeometry& g = Geometry();
    g.bodyLengthX = 40;
    g.bodyLengthY = 40;
    struct Case
    {
        int ori, shift, offset;
    };
    for (const Case c :
         {Case{0, 0, 0}, Case{0, 3, -300}, Case{180, -2, 200}, Case{90, 0, 0}, Case{270, 4, -400}})
    {
        std::fill(image_.begin(), image_.end(), 40);
        const bool alongX = c.ori == 0 || c.ori == 180;
        if (alongX)
            Fill(20, 36 + c.shift, 81, 45 + c.shift, 200);
        else
            Fill(36 + c.shift, 20, 45 + c.shift, 81, 200);
        AlgResults r{};
        r.fill(9);
        const int x2 = alongX ? 80 : 60;
        const int y2 = alongX ? 60 : 80;
        ASSERT_EQ(region_stats_entry(20, 20, x2, y2, 0, c.ori, r), 1);
        EXPECT_EQ(r[3], c.offset) << "ori " << c.ori << " shift " << c.shift;
        EXPECT_EQ((std::vector<int>{r[1], r[2], r[4]}), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(r[0], box_mean(20, 20, x2 - 1, y2 - 1, vram)) << "the whole box's mean";
    }
    // Absent above 50 (a limit of -50): the offsets are left as they were.
    g.presenceLimit = -50;
    AlgResults r{};
    r[3] = 777;
    EXPECT_EQ(region_stats_entry(20, 20, 80, 60, 0, 0, r), 1);
    EXPECT_GT(r[0], 50);
    EXPECT_EQ(r[3], 777);
    EXPECT_TRUE(has_component_algorithm("u0805"));
}

TEST_F(BoxAlgorithms, LedsOnChoosesTheImagePlaneOfTheBoxStatistics)
{
    std::fill(second_.begin(), second_.end(), 180); // the second image
    CurTypeGeometry& g = Geometry();
    g.bodyLengthX = 10;
    g.bodyLengthY = 10;
    g.ledsOn = 2 | 1; // the highest bit wins: plane 2
    unsigned char* const current = vram;
    AlgResults r{};
    older_config().colourBoxStatistics = 0; // no multi-image setting: the current image
    proc_box_stats(40, 40, 50, 50, 0, 0, "d1", r);
    EXPECT_EQ(r[0], 40);
    older_config().colourBoxStatistics = 1;
    proc_box_stats(40, 40, 50, 50, 0, 0, "d1", r);
    EXPECT_EQ(r[0], 180);
    EXPECT_EQ(vram, current) << "the current image is put back";
    g.ledsOn = 1; // plane 1: the first image
    proc_box_stats(40, 40, 50, 50, 0, 0, "d1", r);
    EXPECT_EQ(r[0], 40);
    unsigned char* const third = vram3;
    vram3 = nullptr;
    g.ledsOn = 4; // plane 3 is not there: the current image stays
    proc_box_stats(40, 40, 50, 50, 0, 0, "d1", r);
    EXPECT_EQ(r[0], 40);
    vram3 = third;
    older_config().colourBoxStatistics = 0;
}
