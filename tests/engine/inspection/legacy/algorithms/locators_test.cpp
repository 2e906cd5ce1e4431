// The edge and centre locators, the bright box and the body edges on painted
// images: the edge finder's bound, the edge-pair offsets, the Hough locator
// against OpenCV's HoughCircles, its planes and refinement, the correlation
// locator, the box fiducial, the bright box's clamps, polarity and
// dark-diode cases, and the body edges' lead side, negative correlation and
// lead-gap modes.

#include "RoadFixture.h"

#include "engine/inspection/legacy/algorithms/BoxAlgorithms.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/bodyedges/BodyEdges.h"
#include "engine/inspection/legacy/bright/BrightBox.h"
#include "engine/inspection/legacy/locators/EdgeLocators.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/image/links/OlderImageLinks.h"

#include "engine/lighting/legacy/LightModes.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/calibration/Scales.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace
{

struct GapBridges final : OlderClassifierLink
{
    int SoicBridgeCheck(const ClassifierBox& box, int, int, int, int) override
    {
        boxes.push_back(box);
        return static_cast<int>(boxes.size());
    }
    std::vector<ClassifierBox> boxes;
};

} // namespace

class Locators : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        edge_statistics() = EdgeStatistics{};
        lead_row_record() = LeadRowRecord{};
        set_current_application(3);
        savedX_ = older_paste_scales().Values().x;
        older_paste_scales().SetXScale({20, 1});
    }
    void TearDown() override
    {
        older_paste_scales().SetXScale(savedX_);
        set_current_application(3);
        RoadFixture::TearDown();
    }
    CurTypeGeometry& Geometry() { return scan_context().road.dispatch.geometry; }
    // A disc of the grey around (cx, cy), edges anti-aliased by 4 x 4
    // sub-samples.
    void Disc(std::vector<unsigned char>& plane, double cx, double cy, double r, int inside)
    {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
            {
                int hits = 0;
                for (int s = 0; s < 16; ++s)
                {
                    const double u = x + (s % 4 + 0.5) / 4 - cx;
                    const double v = y + (s / 4 + 0.5) / 4 - cy;
                    hits += u * u + v * v < r * r ? 1 : 0;
                }
                auto& p = plane[static_cast<std::size_t>(y * kW + x)];
                p = static_cast<unsigned char>((p * (16 - hits) + inside * hits) / 16);
            }
    }
    ScalePair savedX_{};
};

TEST_F(Locators, EdgeFinderWorksOnAtMostFiveHundredSamples)
{
    std::vector<int> a(600, 50), b(600, 50);
    for (int i = 300; i < 600; ++i)
        a[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)] = 200;
    for (int i = 550; i < 600; ++i)
        a[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)] = 0; // beyond 500
    const int long600 = find_edge_in_profile(a.data(), 600, 0, 0);
    const int long500 = find_edge_in_profile(b.data(), 500, 0, 0);
    EXPECT_EQ(long600, long500);
    EXPECT_NEAR(long600, 30000, 150);
    std::vector<int> c(60, 200);
    for (int i = 30; i < 60; ++i)
        c[static_cast<std::size_t>(i)] = 20;
    int strength = 0;
    EXPECT_NEAR(find_edge_with_smoothing(c.data(), 60, 1, 3, &strength), 3000, 150);
    EXPECT_GT(strength, 0);
    EXPECT_EQ(edge_statistics().smoothing, 0); // restored
}

TEST_F(Locators, EdgePairFindsTheShiftedBody)
{
    Fill(40, 30, 80, 60, 200); // body 40 x 30, centre (60, 45)
    Geometry().filter = {0, 1, 0, 0};
    AlgResults r{};
    // The box centred at (63, 47): the body lies 3 left and 2 up.
    box_edges_locate(63, 47, 60, 46, 40, 30, 1, 4, 0, r);
    EXPECT_NEAR(r[3], 200, 60);
    EXPECT_NEAR(r[1], 300, 60);
    EXPECT_NEAR(r[2], 300, 60);
    EXPECT_GT(r[kResultPresence], 100); // the grey inside the edges
}

TEST_F(Locators, HoughAgreesWithHoughCirclesWithinHalfAPixel)
{
    // Pixel centres at whole positions, as OpenCV counts them.
    for (const auto& [px, py] : {std::pair{61.3, 44.6}, std::pair{57.8, 50.2}})
    {
        Fill(0, 0, kW, kH, 40);
        Disc(image_, px + 0.5, py + 0.5, 18, 210);
        Geometry().filter = {0, 3, 1, 0};
        AlgResults r{};
        ASSERT_EQ(locate_by_hough(60, 48, 56, 56, 1, 0, r), 1);
        const double hx = 60 - r[1] / 100.0;
        const double hy = 48 - r[3] / 100.0;
        const cv::Mat view(kH, kW, CV_8UC1, image_.data());
        std::vector<cv::Vec3f> circles;
        cv::HoughCircles(view, circles, cv::HOUGH_GRADIENT, 1, 50, 100, 10, 14, 22);
        ASSERT_FALSE(circles.empty());
        EXPECT_NEAR(hx, circles[0][0], 0.5) << px;
        EXPECT_NEAR(hy, circles[0][1], 0.5) << py;
        EXPECT_NEAR(hx, px, 0.5);
        EXPECT_NEAR(hy, py, 0.5);
        EXPECT_EQ(edge_statistics().smoothing, 0);
    }
}

TEST_F(Locators, TheGeneralApplicationNeverTriesThePlaneBehind)
{
    // Only the second plane shows the disc, dark: its try looks for the
    // opposite polarity.
    std::fill(second_.begin(), second_.end(), 200);
    Disc(second_, 58.5, 44.5, 16, 20);
    Geometry().filter = {0, 3, 1, 0};
    Geometry().camdata = {0, 150, 0, 0}; // stop level 900
    AlgResults general{}, other{};
    locate_by_hough(64, 48, 50, 50, 1, 0, general);
    set_current_application(9);
    locate_by_hough(64, 48, 50, 50, 1, 0, other);
    EXPECT_NEAR(other[1], 600, 100); // found on the plane behind
    EXPECT_GT(std::abs(general[1] - other[1]), 200);
}

TEST_F(Locators, RefinementMovesToTheVotedCentre)
{
    std::vector<HoughPoint> points;
    std::vector<double> angles;
    for (int k = 0; k < 16; ++k)
    {
        const double a = k * 3.14159265 / 8;
        points.push_back({static_cast<int>(std::lround(5000 + 1500 * std::cos(a))),
                          static_cast<int>(std::lround(4000 + 1500 * std::sin(a))), 1});
        angles.push_back(a);
    }
    int cx = 5300, cy = 3800;
    EXPECT_GT(hough_refine(points, angles, 15, &cx, &cy, 44, 34, 56, 46), 2);
    EXPECT_EQ(cx, 5000);
    EXPECT_EQ(cy, 4000);
}

// A 256 x 256 image of the test's own, grey 40, as the current image.
class CorrelationLocator : public Locators
{
protected:
    static constexpr int kSide = 256;
    void SetUp() override
    {
        Locators::SetUp();
        big_.assign(kSide * kSide, 40);
        vram = big_.data();
        XS = YS = image_pitch = kSide;
    }
    // A bright disc of radius r whose centre is the pixel (px, py).
    void BigDisc(int px, int py, double r)
    {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if ((x - px) * (x - px) + (y - py) * (y - py) < r * r)
                    big_[static_cast<std::size_t>(y * kSide + x)] = 200;
    }
    std::vector<unsigned char> big_;
};

TEST_F(CorrelationLocator, FindsThePaintedDiscWithinHalfAPixel)
{
    // The box (16, 16)-(240, 240) at a quarter of the resolution is 56 x 56;
    // the disc of radius 40 a template of 28 x 28 there.
    for (const auto& [px, py] : {std::pair{124, 136}, std::pair{100, 92}})
    {
        std::fill(big_.begin(), big_.end(), 40);
        BigDisc(px, py, 40);
        const std::vector<unsigned char> before = big_;
        AlgResults r{};
        ASSERT_EQ(locate_by_correlation(16, 16, 240, 240, 128, 128, 224, 224, 40, 1, r), 1);
        EXPECT_NEAR(128 - r[1] / 100.0, px, 0.5);
        EXPECT_EQ(r[2], r[1]);
        EXPECT_NEAR(128 - r[3] / 100.0, py, 0.5);
        EXPECT_EQ(r[kResultPresence], 200) << "the grey inside the disc";
        EXPECT_EQ(big_, before) << "the box's image is put back";
        // Across (90 degrees) the axes change places.
        locate_by_correlation(16, 16, 240, 240, 128, 128, 224, 224, 40, 0, r);
        EXPECT_NEAR(128 - r[3] / 100.0, px, 0.5);
        EXPECT_NEAR(128 - r[1] / 100.0, py, 0.5);
    }
}

TEST_F(CorrelationLocator, WithoutAMatchTheBoxCentreStands)
{
    // A flat box scores nothing; a disc too large for any template makes
    // none. Either way the offsets are 0 and the image is untouched.
    for (const int radius : {40, 1200})
    {
        const std::vector<unsigned char> before = big_;
        AlgResults r{};
        r.fill(7);
        ASSERT_EQ(locate_by_correlation(16, 16, 240, 240, 128, 128, 224, 224, radius, 1, r), 1);
        EXPECT_EQ((std::vector<int>{r[1], r[2], r[3]}), (std::vector<int>{0, 0, 0})) << radius;
        EXPECT_EQ(r[kResultPresence], 40) << radius;
        EXPECT_EQ(big_, before) << radius;
    }
}

TEST_F(CorrelationLocator, BrightBoxHandsARoundBodyToIt)
{
    BigDisc(140, 120, 40);
    Geometry().bodyLengthX = Geometry().bodyLengthY = 80; // a radius of 40
    Geometry().camdata = {4, 0, 16, 0};
    Geometry().searchWidth = Geometry().searchHeight = 80;
    AlgResults r{};
    ASSERT_EQ(brightbox(16, 16, 240, 240, 0, 0, "r1", "b1", r), 1);
    EXPECT_NEAR(128 - r[1] / 100.0, 140, 0.5);
    EXPECT_NEAR(128 - r[3] / 100.0, 120, 0.5);
    EXPECT_EQ(Geometry().bodyLengthX, 0);
    // A search area smaller than the body: not searched, results untouched.
    Geometry().bodyLengthX = Geometry().bodyLengthY = 80;
    Geometry().searchWidth = 79;
    AlgResults untouched{};
    untouched.fill(7);
    brightbox(16, 16, 240, 240, 0, 0, "r1", "b1", untouched);
    EXPECT_EQ(untouched[1], 7);
    EXPECT_EQ(untouched[3], 7);
}

TEST_F(Locators, HoughRefinesAPoorFitOnlyAboveFour)
{
    // Upright ellipses of half-width 12 seen as circles: the taller, the
    // worse the fit. CAMDATA 3 bit 1 refines a fit above 4, bit 2 any fit.
    struct Case
    {
        double halfHeight;
        int camdata3, fit;
        bool refined;
    };
    for (const Case& c :
         {Case{24, 2, 3, false}, Case{30, 2, 5, true}, Case{24, 4, 3, true}, Case{30, 0, 5, false}})
    {
        Fill(0, 0, kW, kH, 40);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
            {
                const double u = (x + 0.5 - 64) / 12.0;
                const double v = (y + 0.5 - 48) / c.halfHeight;
                if (u * u + v * v < 1)
                    image_[static_cast<std::size_t>(y * kW + x)] = 210;
            }
        Geometry().filter = {0, 3, 1, 0};
        Geometry().camdata = {0, 0, c.camdata3, 0};
        AlgResults r{};
        ASSERT_EQ(locate_by_hough(64, 48, 40, 94, 1, 0, r), 1);
        EXPECT_EQ(edge_statistics().houghFit, c.fit) << c.halfHeight;
        EXPECT_EQ(edge_statistics().houghRefineVotes > 2, c.refined)
            << c.halfHeight << " " << c.camdata3;
    }
}

TEST_F(Locators, BoxFiducialPresence)
{
    Fill(0, 0, kW, kH, 200);
    Fill(45, 25, 76, 56, 0); // a dark 31 x 31 mark at (60, 40)
    int x = 0, y = 0;
    // Its filtered value is 0 where the 21-wide window lies inside it.
    EXPECT_EQ(boxfid(30, 10, 100, 80, 10, 10, 0, &x, &y), 1000);
    EXPECT_NEAR(x, 6050, 600);
    EXPECT_NEAR(y, 4050, 600);
    // Looking for a bright mark it settles on the background of 200.
    EXPECT_NEAR(boxfid(30, 10, 100, 80, 10, 10, 1, &x, &y), 200 * 1000 / 256, 10);
}

TEST_F(Locators, BrightBoxClampsAndFillsTheBody)
{
    Fill(40, 30, 80, 60, 200);
    Geometry().camdata = {40, 0, 17, 0}; // CAMDATA 1 above 30, pp2 17
    Geometry().searchWidth = 1;
    AlgResults r{};
    EXPECT_EQ(brightbox(30, 20, 90, 70, 0, 0, "r1", "b1", r), 1);
    EXPECT_EQ(Geometry().camdata[0], 30);
    EXPECT_EQ(Geometry().camdata[2], 16); // the correlation locator's bit
    EXPECT_EQ(static_cast<int>(Geometry().bodyLengthX), 7 * 60 / 10);
    EXPECT_EQ(static_cast<int>(Geometry().bodyLengthY), 7 * 50 / 10);
}

TEST_F(Locators, ABoxMeanEqualToTheThresholdIsNotBelowIt)
{
    Fill(0, 0, kW, kH, 80);
    EXPECT_EQ(box_mean_below(40, 40, 5, 5, 80, 0), 0);
    EXPECT_EQ(box_mean_below(40, 40, 5, 5, 81, 0), 1);
}

TEST_F(Locators, PolarityBoxWithTheFallbackThreshold)
{
    Geometry().bodyLengthX = 40;
    Geometry().bodyLengthY = 40;
    Geometry().presenceLimit = 40;
    Geometry().camdata = {2, 60, 0, 0};
    for (const int ring : {56, 83}) // body means near 50 and 70
    {
        Fill(0, 0, kW, kH, static_cast<unsigned char>(ring));
        Fill(30, 30, 50, 50, 30); // the central half of the body at (20, 20)
        int mean = 0, sigma = 0;
        box_hist_mean_sigma(20, 20, 60, 60, &mean, &sigma, 0, 3);
        AlgResults r{};
        EXPECT_EQ(polarity_box_presence(20, 20, 0, 0, r), -1);
        if (mean < 60)
        {
            EXPECT_EQ(r[kResultPresence], mean + 300);
            EXPECT_EQ(scan_context().road.dispatch.canShiftPolarity, 0);
        }
        else
        {
            EXPECT_EQ(r[kResultPresence], 30);
            EXPECT_EQ(scan_context().road.dispatch.canShiftPolarity, 1);
        }
    }
}

TEST_F(Locators, DarkDiodeMeasuredOverAtMostFiveHundredPixels)
{
    constexpr int wide = 700, high = 40;
    std::vector<unsigned char> first(wide * high, 200), second(wide * high, 200);
    for (int y = 0; y < high; ++y)
        for (int x = 200; x < 300; ++x)
            second[static_cast<std::size_t>(y * wide + x)] = 20;
    vram = first.data();
    vram2 = second.data();
    XS = image_pitch = wide;
    YS = high;
    AlgResults r{};
    // 600 wide: the profile covers 500 from x = 0, its middle at 250.
    const int length = measure_dark_diode(0, 5, 600, 35, "d1", "b1", r);
    EXPECT_EQ(length, component_pixels_to_microns_x(300 - 199) / 10);
    EXPECT_EQ(r[kResultPresence], length);
    EXPECT_EQ(measure_dark_diode(10, 10, 10, 30, "d1", "b1", r), -1);
}

TEST_F(Locators, LeadSideRules)
{
    struct Case
    {
        int south, east, west, angle;
    };
    for (const Case& c :
         {Case{1, 1, 0, 180}, Case{0, 1, 1, 90}, Case{0, 0, 1, 270}, Case{0, 0, 0, 0}})
    {
        Geometry().numPins = {0, c.south, c.east, c.west};
        int angle = 0;
        rotate_by_lead_side(&angle);
        EXPECT_EQ(angle, c.angle);
    }
    // East alone turns the part to 90 (the lead row runs along y); a body
    // colour of 3 adds 90 first, and the row runs along x.
    Geometry().numPins = {0, 0, 1, 0};
    Geometry().bodyLengthX = Geometry().bodyLengthY = 20;
    for (const int colour : {0, 3})
    {
        Geometry().bodyColour = colour;
        AlgResults r{};
        body_edges_entry(20, 20, 80, 70, 0, 0, r);
        const LeadRowRecord& row = lead_row_record();
        EXPECT_EQ(row.y1 == row.y2, colour == 3) << colour;
        EXPECT_EQ(row.x1 == row.x2, colour == 0) << colour;
    }
}

TEST_F(Locators, LeadGapModes)
{
    GapBridges bridges;
    const auto installed = install_older_classifier_link(bridges);
    Geometry().bodyLengthX = 80;
    Geometry().leads[4] = 6;
    Geometry().pads[4] = 4;
    Geometry().padValue6 = 5;
    struct Case
    {
        int mode, boxes, moveY;
    };
    for (const Case& c : {Case{2, 0, 0}, Case{7, 0, 0}, Case{3, 1, -5}, Case{4, 2, -5},
                          Case{5, 4, 5}, Case{6, 4, -5}})
    {
        bridges.boxes.clear();
        lead_row_record() = LeadRowRecord{10, 50, 90, 50, 50};
        Geometry().camdata[1] = c.mode;
        AlgResults r{};
        body_edges_lead_gaps(0, r);
        EXPECT_EQ(static_cast<int>(bridges.boxes.size()), c.boxes) << c.mode;
        EXPECT_EQ(r[9], c.boxes) << c.mode; // the last box's count
        EXPECT_EQ(lead_row_record().y1, 50 + c.moveY) << c.mode;
    }
    ASSERT_EQ(bridges.boxes.size(), 4u); // mode 6: 1/4 and 3/4 on both rows
    EXPECT_EQ(bridges.boxes[0].x1, 10 + 20 - 3);
    EXPECT_EQ(bridges.boxes[0].y2, 45 + 2);
}

// The current type's correlation kernel, as the type library gives it.
struct TypeKernel final : OlderImageServices
{
    std::array<int, 4> offsets{};
    std::optional<std::array<int, 4>> CurrentDeviceFilterOffsets() override { return offsets; }
    std::optional<int> CurrentDevicePresenceLimit() override { return 0; }
};

TEST_F(Locators, ANegativeBodyCorrelationIsStoredAsZero)
{
    // Four subtracting taps over a flat grey of 5: the response is -5
    // everywhere along the band.
    TypeKernel kernel;
    kernel.offsets = {-1, -2, -3, -4};
    const auto installed = install_older_image_services(kernel);
    corr_reset_mode();
    Fill(0, 0, kW, kH, 5);
    Geometry().bodyLengthX = Geometry().bodyLengthY = 20;
    Geometry().leads = {6, 6, 0, 0, 0};
    AlgResults r{};
    r[kResultPresence] = 77;
    ASSERT_EQ(body_edges_entry(20, 20, 80, 70, 0, 0, r), 1);
    EXPECT_EQ(corr_last_value, -5);
    EXPECT_EQ(r[kResultPresence], 0);
}

TEST_F(Locators, AlongYWithoutBodyLengthXHasNoSkew)
{
    Fill(50, 20, 70, 80, 200);
    Geometry().bodyLengthY = 40;
    Geometry().leads = {6, 6, 0, 0, 0};
    AlgResults r{};
    r[4] = 77;
    body_edges_entry(30, 10, 90, 90, 0, 90, r);
    EXPECT_EQ(r[4], 0);
}

TEST_F(Locators, BodyFlags99KeepTheCrossOffsetAgainstTheBoxCentre)
{
    Fill(40, 33, 80, 63, 200); // a bright 40 x 30 body 3 rows below the box centre
    Geometry().bodyLengthX = 40;
    Geometry().bodyLengthY = 30;
    Geometry().camdata = {4, 0, 0, 0};
    Geometry().bodyFlags = 99;
    AlgResults r{};
    ASSERT_EQ(brightbox(30, 20, 90, 70, 0, 0, "r1", "b1", r), 1);
    // Along X the located body's centre row is the result's y position.
    EXPECT_EQ(r[3], 100 * 45 - get_result_y_position());
    EXPECT_NEAR(get_result_y_position(), 4800, 100);
}
