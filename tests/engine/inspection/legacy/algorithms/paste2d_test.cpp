// 2-D paste inspection: the pixel count against OpenCV's threshold and
// moments, its small and large boxes, the area figure and PASTE clamping of
// the entry against its variants, the bridging rules over a counting bridge
// check, the mixed colour images, and the scales file's "E" and "S" records.

#include "RoadFixture.h"

#include "engine/inspection/legacy/algorithms/AlgorithmEntriesForEngine.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"
#include "engine/inspection/legacy/paste2d/Paste2d.h"
#include "engine/inspection/legacy/paste2d/PastePixels.h"
#include "engine/inspection/legacy/paste2d/PasteRecords.h"
#include "engine/inspection/links/OlderClassifierLink.h"

#include "engine/inspection/legacy/views/SkipLists.h"

#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/calibration/scales/BoardThresholdFile.h"
#include "engine/paste/calibration/scales/ScalesFile.h"

#include <opencv2/imgproc.hpp>

#include <random>

namespace
{

// Counts its calls and answers a bridge count by direction.
struct CountingBridges final : OlderClassifierLink
{
    int SoicBridgeCheck(const ClassifierBox& box, int, int, int, int direction) override
    {
        boxes.push_back(box);
        directions.push_back(direction);
        return direction == 1 ? belowCount : rightCount;
    }
    int belowCount = 3;
    int rightCount = 5;
    std::vector<ClassifierBox> boxes;
    std::vector<int> directions;
};

class Paste2dTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        savedX_ = older_paste_scales().Values().x;
        savedY_ = older_paste_scales().Values().y;
        older_paste_scales().SetXScale({20, 1});
        older_paste_scales().SetYScale({20, 1});
        paste2d_state() = Paste2dState{};
        set_paste_mode_flag(0);
        bridgesInstalled_ = install_older_classifier_link(bridges_);
    }
    void TearDown() override
    {
        bridgesInstalled_ = {};
        older_paste_scales().SetXScale(savedX_);
        older_paste_scales().SetYScale(savedY_);
        paste2d_state() = Paste2dState{};
        RoadFixture::TearDown();
    }
    // A paste type: BODY x, y microns and PASTE value 3 (the library keeps a
    // PASTE line whose first value is not 0).
    void PasteType(int bx, int by, int paste)
    {
        LoadLibrary("DEVICE pa1\nSEARCH 300 300\nBODY " + std::to_string(bx) + " " +
                    std::to_string(by) +
                    " 0 0 0 0\nTHRESH 20 20000 20000 500 50 60 70 80 90 95 11 12\nPASTE 1 0 " +
                    std::to_string(paste) + " 0 0 0 0 0\n\n");
        Geometry() = CurTypeGeometry{};
    }
    CurTypeGeometry& Geometry() { return scan_context().road.dispatch.geometry; }

    CountingBridges bridges_;
    LinkInstallation<OlderClassifierLink> bridgesInstalled_;
    ScalePair savedX_{}, savedY_{};
};

TEST_F(Paste2dTest, PlainCountAgreesWithThresholdAndMoments)
{
    std::mt19937 random(161);
    std::uniform_int_distribution<int> level(0, 255);
    for (std::size_t i = 0; i < image_.size(); ++i)
        image_[i] = static_cast<unsigned char>(level(random));
    const int thr = 140;
    // A box over 10000 pixels is counted plainly whatever is asked.
    const int x1 = 2, y1 = 3, x2 = 120, y2 = 93;
    const cv::Mat view(kH, kW, CV_8UC1, image_.data());
    cv::Mat binary;
    cv::threshold(view(cv::Rect(x1, y1, x2 - x1 + 1, y2 - y1 + 1)), binary, thr, 1,
                  cv::THRESH_BINARY);
    const cv::Moments m = cv::moments(binary, true);
    int cx = 0, cy = 0;
    const int count = count_paste_pixels(vram, x1, y1, x2, y2, thr, &cx, &cy, 0, 0, 0);
    EXPECT_EQ(count, static_cast<int>(m.m00) * 10);
    EXPECT_EQ(cx, static_cast<int>(static_cast<long long>(m.m10 + m.m00 * x1) * 100 /
                                   static_cast<long long>(m.m00)));
    EXPECT_EQ(cy, static_cast<int>(static_cast<long long>(m.m01 + m.m00 * y1) * 100 /
                                   static_cast<long long>(m.m00)));
}

TEST_F(Paste2dTest, WeightedCountAndSmallBoxes)
{
    Fill(20, 20, 30, 30, 200); // 10 each
    Fill(30, 20, 32, 30, 112); // (112 - 100) / 3 = 4 each
    int cx = 0, cy = 0;
    EXPECT_EQ(count_paste_pixels(vram, 18, 18, 35, 33, 100, &cx, &cy, 0, 0, 0), 100 * 10 + 20 * 4);
    // A box 3 x 10 counts nothing, its centroid at the corner.
    EXPECT_EQ(count_paste_pixels(vram, 20, 20, 22, 29, 100, &cx, &cy, 0, 0, 0), 0);
    EXPECT_EQ(cx, 2000);
    EXPECT_EQ(cy, 2000);
    // A box at the image's edge stays inside it.
    Fill(kW - 4, kH - 4, kW, kH, 250);
    EXPECT_EQ(count_paste_pixels(vram, kW - 10, kH - 10, kW + 50, kH + 50, 100, &cx, &cy, 0, 1, 0),
              160);
}

TEST_F(Paste2dTest, PasteThirtyIsRaisedByTheEntryButNotByTheVariants)
{
    PasteType(400, 400, 30);
    Fill(30, 30, 50, 50, 220);
    AlgResults entry{}, smoothed{};
    paste2d(28, 28, 52, 52, 0, 0, "r1", "pa1", entry);
    set_paste_mode_flag(2);
    smoothed_paste_inspect(28, 28, 52, 52, 0, "r1", "pa1", smoothed);
    ASSERT_GT(entry[0], 0);
    // The same deposit: 30 % against 100 % of the body.
    EXPECT_NEAR(smoothed[0] * 30.0 / 100.0, entry[0], entry[0] * 0.05);
    EXPECT_EQ(entry[5], 400 * 10);
    // 20 x 20 pixels of 20 microns against 400 x 400 microns: 1000.
    EXPECT_EQ(entry[0], 1000);
    EXPECT_EQ(paste_area_figure(4000, 9, 9, 100), 0); // nominal area 0
    EXPECT_EQ(paste2d_state().callCount, 2);
}

TEST_F(Paste2dTest, OffsetsFollowTheOrientation)
{
    PasteType(400, 400, 100);
    Fill(33, 30, 53, 50, 220); // centroid (42.5, 39.5), the box centre (40, 40)
    AlgResults r{};
    paste2d(28, 28, 52, 52, 0, 0, "r1", "pa1", r);
    EXPECT_EQ(r[1], -250);
    EXPECT_EQ(r[2], -250);
    EXPECT_EQ(r[3], 50);
    paste2d(28, 28, 52, 52, 0, 90, "r1", "pa1", r);
    EXPECT_EQ(r[1], 50);
    EXPECT_EQ(r[3], -250);
}

TEST_F(Paste2dTest, BridgingRules)
{
    struct Case
    {
        int bx, by, proc4, mask, entry9, checks;
    };
    // Two directions on a square body (A's count first), both bits on a
    // square body (the one-direction result last), two directions on a
    // non-square body (none), a masked-off direction (0 for it).
    for (const Case& c :
         {Case{400, 400, 4, 0, 3, 2}, Case{400, 400, 6, 0, 5, 3}, Case{400, 200, 4, 0, 0, 0},
          Case{400, 400, 4, 2, 5, 1}, Case{400, 400, 2, 1, 0, 0}})
    {
        PasteType(c.bx, c.by, 100);
        Geometry().camdata[3] = c.proc4;
        skip_lists().masks.clear();
        add_comp_error_mask("r1", c.mask);
        bridges_.boxes.clear();
        AlgResults r{};
        paste2d(28, 28, 52, 52, 0, 0, "r1", "pa1", r);
        EXPECT_EQ(r[9], c.entry9) << c.proc4 << " " << c.mask << " " << c.by;
        EXPECT_EQ(static_cast<int>(bridges_.boxes.size()), c.checks) << c.proc4;
    }
}

TEST_F(Paste2dTest, MixedColourImagesRunTheEntryItself)
{
    PasteType(400, 400, 100);
    std::vector<unsigned char> fourth(image_.size(), 0), fifth(image_.size(), 0);
    for (int y = 30; y < 50; ++y)
        for (int x = 30; x < 50; ++x)
            fourth[static_cast<std::size_t>(y * kW + x)] = 220;
    unsigned char* savedFourth = vram4;
    const int savedColour = do_colour;
    vram4 = fourth.data();
    scan_context().lighting.fifthImage = fifth;
    scan_context().lighting.useFourthImage = 3;
    do_colour = 1;
    AlgResults r{};
    paste2d(28, 28, 52, 52, 0, 0, "r1", "pa1", r);
    do_colour = savedColour;
    vram4 = savedFourth;
    EXPECT_EQ(r[5], 4000); // counted on vram4 with the entry's own fields
    EXPECT_EQ(vram, image_.data());
    EXPECT_EQ(vram2, second_.data());
}

TEST_F(Paste2dTest, ERecordKeptAndSmoothingValuesRead)
{
    EXPECT_EQ(write_e_record(), "  1   1   3   1 128  14   1  50   1   5");
    parse_e_record(" 9 8 7");
    EXPECT_EQ(write_e_record(), "  9   8   7   1 128  14   1  50   1   5");
    parse_e_record(" 1 99999999999 4");
    EXPECT_EQ(paste2d_state().eRecord[1], 8); // a number beyond an int ends the record
    PasteScalesRecords records;
    records.e.Read("E 5");
    EXPECT_EQ(records.e.Text().value_or(""), "  5   8   7   1 128  14   1  50   1   5");
    EXPECT_FALSE(records.smoothing.Text().has_value()); // never read: never written
    records.smoothing.Read("S 1 4 0 9 9");
    EXPECT_EQ(paste2d_state().smoothEnable, 1);
    EXPECT_EQ(paste2d_state().smoothDivisorX, 4);
    EXPECT_EQ(paste2d_state().smoothDivisorY, 3); // 0 is no divisor
    EXPECT_EQ(records.smoothing.Text().value_or(""), "1 4 3");
}

TEST_F(Paste2dTest, TheScalesFileWritesTheOwnedRecordsBack)
{
    reset_scales_file_state();
    const AlgorithmEntriesForEngine entries;
    parse_scales_line("E 2 3 4");
    parse_scales_line("S 1 5 6 7 8");
    EXPECT_EQ(paste2d_state().smoothDivisorX, 5);
    paste2d_state().smoothDivisorY = 9; // changed since: written as it is now
    ASSERT_EQ(write_scales_file("data/scales_out.txt"), 1);
    const std::string text = Read("data/scales_out.txt");
    EXPECT_NE(text.find("S 1 5 9 7 8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("E   2   3   4   1 128  14   1  50   1   5\n"), std::string::npos) << text;
    reset_scales_file_state();
}

TEST_F(Paste2dTest, TheEngineRegistersTheEntriesOfItsLetters)
{
    {
        const AlgorithmEntriesForEngine entries;
        for (const char* type : {"b1", "q1", "pa1"})
            EXPECT_TRUE(has_component_algorithm(type)) << type;
    }
    for (const char* type : {"b1", "q1", "pa1"})
        EXPECT_FALSE(has_component_algorithm(type)) << type; // removed with the engine's links
}

} // namespace
