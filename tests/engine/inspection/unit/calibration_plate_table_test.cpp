// The calibration-plate report: the table's frame, rule, titles and mode
// rows on the pixels of a test display, the status colours, the failure
// texts, and the operator's advice message.

#include "engine/inspection/overlay/OverlayFixture.h"
#include "engine/inspection/unit/reports/CalibrationPlateTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace unit_test
{
namespace
{

// Size of the test display. Pixel uses the width as its row stride, so it must match the stride
// the display draws with.
constexpr int kWidth = 768;
constexpr int kHeight = 576;

// Gives each test a black display with one byte per pixel. The buffer has to stay declared before
// the display, which takes its address on construction, and must not be resized afterwards.
class CalibrationPlate : public ::testing::Test
{
protected:
    int Pixel(int x, int y) const { return buffer[static_cast<std::size_t>(y) * kWidth + x]; }

    std::vector<unsigned char> buffer = std::vector<unsigned char>(kWidth * kHeight, 0);
    overlay_test::RecordingDisplay display{buffer.data()};
};

using Text = overlay_test::RecordingDisplay::Text;

TEST_F(CalibrationPlate, TableLandsOnItsPixelsWithTitlesAndModeRows)
{
    CalibrationModeReports reports;
    // The index picks the row: 0 is OFF, 1 is SCAN, 2 is ROI. The leading blank belongs to the
    // status text and is drawn with it.
    reports[0] = {" OK", "", "", false, false};
    reports[1] = {" BAD", "Height", "", false, false};
    reports[2] = {" BAD", "Area", "Laser", false, false};
    DrawCalibrationPlateTable(display, reports, {});

    // Two frames, (105, 35) - (665, 270) and one pixel outside it.
    for (auto [x, y] : {std::pair{105, 35},
                        {665, 35},
                        {105, 270},
                        {665, 270},
                        {104, 34},
                        {666, 271},
                        {385, 35},
                        {105, 150}})
        EXPECT_EQ(Pixel(x, y), 7) << x << "," << y;
    EXPECT_EQ(Pixel(106, 36), 0);
    EXPECT_EQ(Pixel(103, 33), 0);
    // The rule under the titles: rows 89 and 90.
    EXPECT_EQ(Pixel(300, 89), 7);
    EXPECT_EQ(Pixel(300, 90), 7);
    EXPECT_EQ(Pixel(300, 91), 0);
    EXPECT_EQ(Pixel(300, 88), 0);

    // Rows are 50 pixels apart and a second failure text goes 20 below the first. An empty first
    // text is still drawn, as in the OFF row, but an empty second one is not. Colour 2 marks OK
    // and 1 marks BAD.
    const std::vector<Text> expected = {
        {135, 55, "Insp Mode", 7}, {265, 55, "Status", 7}, {385, 55, "Fail Parameters", 7},
        {160, 115, "OFF", 7},      {265, 115, " OK", 2},   {355, 115, "", 7},
        {160, 165, "SCAN", 7},     {265, 165, " BAD", 1},  {355, 165, "Height", 7},
        {160, 215, "ROI", 7},      {265, 215, " BAD", 1},  {355, 215, "Area", 7},
        {355, 235, "Laser", 7},
    };
    EXPECT_EQ(display.texts, expected);
}

TEST_F(CalibrationPlate, ScaleStretchesTheFrameButNotTheRows)
{
    CalibrationModeReports reports;
    reports[0].failText2 = "Only the second";
    CalibrationTableLayout layout;
    layout.scale = 0.5;
    DrawCalibrationPlateTable(display, reports, layout);
    // (120 - 7.5, 45 - 5) to (120 + 155 + 235, 45 + 47.5 + 130), truncated.
    EXPECT_EQ(Pixel(112, 40), 7);
    // Only part of the width and height scales: the right edge is 120 + 310 * scale + 235, which
    // is 665 at scale 1 and 510 at 0.5. The bottom, 45 + 95 * scale + 130, gives 222.5 and is cut
    // to 222.
    EXPECT_EQ(Pixel(510, 222), 7);
    EXPECT_EQ(Pixel(511, 223), 7);
    EXPECT_EQ(Pixel(512, 224), 0);
    EXPECT_EQ(Pixel(300, 72), 7); // the rule at 45 + 17.5 + 10
    EXPECT_EQ(display.texts[3], (Text{160, 115, "OFF", 7}));
    // Entries 0 to 2 are the titles, 3 the mode, 4 the status. With no first failure text the
    // second moves up to the row's own line instead of 20 below.
    EXPECT_EQ(display.texts[5], (Text{355, 115, "Only the second", 7}));
}

TEST(CalibrationPlateMessage, AdviceNamesTheFaultsFoundInAnyMode)
{
    const std::string manual =
        "\nFor details troubleshooting, please refer to QM72 AOI Hardware Manual\n"
        "under QM72 Laser Setup and Calibration > Laser System Setup > Troubleshooting section";
    const std::string laser =
        "Check if the laser is within the WOI.\nCheck if the laser line is parallel.\n";
    const std::string plate = "Ensure that the calibration plate is clean.\n";
    struct Case
    {
        int laserMode; // -1: none
        int plateMode;
        std::string message;
    };
    // The fault may be in any one mode. Laser advice comes before plate advice, the manual
    // reference closes the message once, and without faults the message is empty, with no manual
    // reference either.
    const Case cases[] = {
        {2, -1, laser + manual},
        {-1, 0, plate + manual},
        {1, 1, laser + plate + manual},
        {-1, -1, ""},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case so that no fault flag carries over from the one before.
        CalibrationModeReports reports;
        if (c.laserMode >= 0)
            reports[c.laserMode].laserFault = true;
        if (c.plateMode >= 0)
            reports[c.plateMode].plateFault = true;
        EXPECT_EQ(CalibrationPlateMessage(reports), c.message);
    }
}

} // namespace
} // namespace unit_test
