// The height calibration's report and result screen, and the files a
// finished run writes.

#include "PasteFixture.h"

#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/calibration/CalPasteScreen.h"
#include "engine/paste/calibration/files/CalPasteReport.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

using namespace pastetest;

namespace
{

// The tests check the height calibration's output at two levels. The text tests hand fixed values
// straight to the formatting functions. The run tests feed a CCalPaste with measurements, then
// compute and show or save the result, or count inspections until the run finishes by itself. They
// judge it by the calls a recording display has collected and by the files found in folders of
// their own. Computing comes before showing or saving, and saving is the step that swaps failed
// values for safe ones.
CalPasteReportValues ReportOfTwoPins()
{
    CalPasteReportValues v;
    v.dateTime = "01-Jan-2026 10:00:00";
    v.boardName = "plate";
    v.codeRevision = "1.2";
    // Height comes before grey here, the reverse of AddMeasurement: 150 / 33 gives the 4.54545 of
    // the report's last column.
    v.pins = {{"p1", "ca_pin", 150, 33}, {"p2", "ca_pin", 200, 50}};
    v.range = 4.545454 - 4;
    // The values map by position to the report's lines: g 4.5, t 60, y 1.25 and -0.5, z 300, w 511
    // and 64, m 200. The g value differs from the pins' mean ratio of about 4.27, so the text must
    // print the record itself.
    v.records = {4.5, 60, 1.25, -0.5, 300, 511, 64, 200};
    v.minimumAngle = 59;
    v.maximumAngle = 61;
    v.rangeLimit = 1;
    v.dataFolder = "c:\\zqx\\data\\";
    return v;
}

TEST(CalPasteReportText, PinsRangeAndRecordsWithZAndWOnlyOnceTheOffsetIsSet)
{
    CalPasteReportValues v = ReportOfTwoPins();
    const std::string plain = FormatCalPasteReport(v);
    // The whole text is compared, so the CRLF line ends, the tabs and the padding before H/G are
    // all part of the format. No z or w line appears although their values are filled in.
    EXPECT_EQ(plain, "! QM72 Z Calibration File Rev 1 01-Jan-2026 10:00:00\r\n"
                     "! Laser: LaserID\r\n"
                     "! Calibration Plate: plate\r\n"
                     "! Code Revision: 1.2\r\n"
                     "RefDes\tType\t                Height \tGrey\t   H/G\r\n"
                     "l p1\tca_pin\t150\t33\t   4.54545\r\n"
                     "l p2\tca_pin\t200\t50\t   4\r\n"
                     "r 0.545454 ! Grey to Height (H/G) range across all pins in microns per "
                     "grey level\r\n"
                     "g 4.5 ! Grey to Height conversion in microns per grey level\r\n"
                     "t 60 ! Theta degrees\r\n"
                     "y 1.25 -0.5 ! y correction for neg scan sense, and global y correction "
                     "(pixels)\r\n"
                     "m 200 ! Laser Minimum Width\r\n");
    // This flag alone brings in the z and w lines; the values behind them are the same as before.
    v.bottomOffsetSet = true;
    const std::string withOffset = FormatCalPasteReport(v);
    // The searched text starts at the end of the y line and runs through the m line, which fixes
    // the place of z and w between them.
    EXPECT_NE(withOffset.find("(pixels)\r\nz 300 ! Laser WOI bottom offset\r\n"
                              "w 511 64 ! Laser WOI End Y Position, Laser WOI Height\r\n"
                              "m 200 ! Laser Minimum Width\r\n"),
              std::string::npos);
    // A run without pins has no range: "--", not "nan".
    v.range = std::nan("");
    EXPECT_NE(FormatCalPasteReport(v).find("\r\nr -- !"), std::string::npos);
}

TEST(CalPasteReportText, RangeBlockKeepsTheExtraZero)
{
    CalPasteReportValues v = ReportOfTwoPins();
    // The range is shown to hundredths, 0.73. The limit decides on the added zero: 0.5 x 10 = 5 is
    // whole, so the text reads 0.730.
    v.range = 0.734;
    v.rangeLimit = 0.5;
    v.rangeFailed = true;
    const std::string report = FormatCalPasteReport(v);
    EXPECT_NE(report.find("! ******* the pins is too large at 0.730.*******\r\n"
                          "! ******* Should not be more than 0.5   *******\r\n"
                          "! *******     Safe values have been     *******\r\n"
                          "! *******     written to calibration    *******\r\n"
                          "! *******     file in c:\\zqx\\data\\\r\n"),
              std::string::npos);
    EXPECT_EQ(report.find("Laser Angle is out of range"), std::string::npos);
    // A limit of 0.25: ten times it is not whole, no extra "0".
    v.rangeLimit = 0.25;
    EXPECT_NE(FormatCalPasteReport(v).find("too large at 0.73.*******"), std::string::npos);
}

// P = 2000 um per 100 pixels and S = 4: G = 5 tan(angle).
class CalPasteReportRun : public ::testing::Test
{
protected:
    // The view is returned by value on each call, so a test changes the unit's mode by assigning
    // the member after the link has been installed.
    struct UnitWithView : InspectionUnitLink
    {
        CameraViewSettings view;
        std::optional<CameraViewSettings> CameraView() const override { return view; }
    };

    void SetUp() override
    {
        // The test's name in both folders keeps the files of one test out of another's existence
        // checks. The paths end in a backslash because Read and Exists append the file name
        // directly.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dataFolder = MakeRootedPath("data\\report_" + name + "\\");
        reportFolder = MakeRootedPath("rep\\report_" + name + "\\");
        ASSERT_TRUE(cal.SetDataFolder(dataFolder));
        ASSERT_TRUE(cal.SetReportFolder(reportFolder));
        cal.SetDisplay(&display);
    }
    std::string Read(const std::string& folder, const std::string& file) const
    {
        // Binary mode keeps the "\r\n" that the tests search for. A file that cannot be opened
        // reads as an empty string, so a check that some text is absent needs a check beside it
        // that other text is present.
        std::ifstream in(kyv::paths::ToNative(folder + file), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& folder, const std::string& file) const
    {
        return std::filesystem::exists(kyv::paths::ToNative(folder + file));
    }
    bool Shown(const std::string& call) const
    {
        return std::find(display.calls.begin(), display.calls.end(), call) != display.calls.end();
    }

    // The order of the members matters: the link goes away before the unit it refers to, and the
    // calibration, built last, is destroyed first, while the display it points to still exists.
    ScaleGuard scales;
    RecordingDisplay display;
    UnitWithView unit;
    LinkInstallation<InspectionUnitLink> installed = install_inspection_unit_link(unit);
    std::string dataFolder;
    std::string reportFolder;
    CCalPaste cal;
};

TEST_F(CalPasteReportRun, ScreenShowsPinsAndAnAngleFarOffAsDashesInRed)
{
    // One pin of H/G 150 / 33 = 4.545: the angle atan(4.545 / 5) = 42.3 degrees,
    // far below the nominal 60.
    cal.AddMeasurement("p1", "ca_pin", 33, 150, 0, true);
    cal.ComputeGreyToHeightAndAngle();
    cal.ShowResults();
    EXPECT_EQ(display.calls.front(), "colour 7");
    // The screen truncates 4.545 to 4.54, where the report prints 4.54545.
    EXPECT_TRUE(Shown("text 105,430 p1     150      4.54"));
    EXPECT_TRUE(Shown("text 105,328 ******* OFF MODE CALIBRATION ******"));
    const auto angle = std::find(display.calls.begin(), display.calls.end(),
                                 "text 355,430 Laser Angle (degrees) = --    (59-61)");
    ASSERT_NE(angle, display.calls.end());
    // The colour is set by the call just before the text. Stepping back is valid because the first
    // call is known to be "colour 7", so the angle text cannot be the first.
    EXPECT_EQ(*(angle - 1), "colour 1");
    EXPECT_TRUE(Shown("text 355,400 H/G Range (um/grey)   = 0  (0-0.5)"));
    EXPECT_EQ(display.calls.back(), "refresh");
    EXPECT_EQ(cal.GetResultText(), " BAD");
    // Both flags start opposite to the expected result, so a call that leaves them untouched fails
    // the test.
    bool rangeFailed = true, angleFailed = false;
    std::string rangeText, angleText;
    cal.GetCheckFailures(rangeFailed, rangeText, angleFailed, angleText);
    EXPECT_FALSE(rangeFailed);
    EXPECT_TRUE(angleFailed);
    EXPECT_EQ(angleText, "Laser Angle (degrees) = 42.27");

    for (int mode : {1, 2})
    {
        cal.SetMode(mode);
        cal.ShowResults();
    }
    EXPECT_TRUE(Shown("text 105,328 ******* SCAN MODE CALIBRATION ******"));
    EXPECT_TRUE(Shown("text 105,328 ******* ROI MODE CALIBRATION ******"));
}

TEST_F(CalPasteReportRun, AnAngleTwelveDegreesOffWritesTheBlockAndFallsBack)
{
    // G = 5 tan(72 degrees): 12 degrees above the nominal 60.
    const double g = 5 * std::tan(72 * std::numbers::pi / 180);
    // The ratio is 5 tan(72 degrees), about 15.39, and a single pin has a range of 0, so only the
    // angle check fails.
    cal.AddMeasurement("p1", "ca_pin", 10, 10 * g, 0, true);
    cal.ComputeGreyToHeightAndAngle();
    ASSERT_TRUE(cal.SaveReport("r.txt"));
    const std::string report = Read(reportFolder, "r.txt");
    // The report keeps the measured 72 degrees, while the calibration itself is back at 60 degrees
    // once SaveReport returns.
    EXPECT_NE(report.find("\r\nt 72 ! Theta degrees"), std::string::npos);
    EXPECT_NE(report.find("! ******* Laser Angle is out of range   *******\r\n"
                          "! ******* Computed Laser Angle should   *******\r\n"
                          "! ******* be within the range: 59 to 61 *******\r\n"),
              std::string::npos);
    EXPECT_EQ(report.find("Range of H/G"), std::string::npos);
    EXPECT_TRUE(Shown("text 355,430 Laser Angle (degrees) = --    (59-61)"));
    EXPECT_NEAR(cal.GetLaserAngle(), std::numbers::pi / 3, 1e-12);
    EXPECT_NEAR(cal.GetGreyToHeight(), 5 * std::tan(std::numbers::pi / 3), 1e-12);
}

TEST_F(CalPasteReportRun, AReportThatCannotBeWrittenChangesNothing)
{
    // H/G 15 means atan(3) = 71.6 degrees, outside 59 to 61. A successful save would put back 60,
    // so an unchanged angle shows that the fallback did not run.
    cal.AddMeasurement("p1", "ca_pin", 10, 150, 0, true);
    cal.ComputeGreyToHeightAndAngle();
    const double angle = cal.GetLaserAngle();
    // A file where the folder should be.
    std::ofstream(kyv::paths::ToNative(MakeRootedPath("rep\\blocked")));
    ASSERT_FALSE(cal.SetReportFolder(MakeRootedPath("rep\\blocked\\sub\\")));
    // With a usable folder set again, the failure below can only come from the report file: a
    // directory already holds its name.
    ASSERT_TRUE(cal.SetReportFolder(reportFolder));
    std::filesystem::create_directories(kyv::paths::ToNative(reportFolder + "r.txt"));
    EXPECT_FALSE(cal.SaveReport("r.txt"));
    EXPECT_DOUBLE_EQ(cal.GetLaserAngle(), angle);
}

struct ModeFiles
{
    CameraViewSettings view;
    const char* dataFile;
    const char* reportFile;
};

TEST_F(CalPasteReportRun, TheRunWritesTheFilesOfTheUnitsModeAtTwiceN)
{
    CalibrationSettings s;
    s.numberOfInspections = 2;
    cal.Initialise(s);
    for (const ModeFiles& m :
         {ModeFiles{
              {false, false}, "Paste_3D_Calibration_Data.txt", "Paste_3D_Calibration_Report.txt"},
          ModeFiles{{true, false},
                    "Paste_3D_Calibration_Data_Scan.txt",
                    "Paste_3D_Calibration_Report_Scan.txt"},
          ModeFiles{{true, true},
                    "Paste_3D_Calibration_Data_ROI.txt",
                    "Paste_3D_Calibration_Report_ROI.txt"}})
    {
        // The calibration is not initialised again between modes, so each pass relies on the
        // previous run having reset its counts and pins.
        unit.view = m.view;
        // H/G 8.66: 60 degrees; N runs in each scan sense.
        for (int run = 0; run < 3; ++run)
        {
            cal.AddMeasurement("p1", "ca_pin", 10, 86.6, 0, run % 2 == 0);
            cal.CountInspection();
        }
        EXPECT_FALSE(Exists(dataFolder, m.dataFile)) << m.dataFile;
        EXPECT_FALSE(Exists(reportFolder, m.reportFile)) << m.reportFile;
        // The fourth inspection completes 2 x N with N = 2. The senses ran positive, negative,
        // positive, negative, two of each.
        cal.AddMeasurement("p1", "ca_pin", 10, 86.6, 0, false);
        cal.CountInspection();
        EXPECT_EQ(cal.GetInspectionCount(), 0);
        EXPECT_EQ(cal.GetPinCount(), 0);
        EXPECT_EQ(cal.GetResultText(), " GOOD");
        EXPECT_NE(Read(dataFolder, m.dataFile).find("\r\ng 8.66 !"), std::string::npos);
        const std::string report = Read(reportFolder, m.reportFile);
        // The two positive runs each add half of their values, so the line shows 86.6 and 10
        // rather than the doubled sums.
        EXPECT_NE(report.find("l p1\tca_pin\t86.6\t10\t   8.66\r\n"), std::string::npos);
        EXPECT_EQ(report.find("BAD"), std::string::npos);
    }
}

TEST(CalPasteScreenText, RatioIsTruncatedToHundredths)
{
    // Rounding would give 4.55 here and 4.10 for 4.0999.
    EXPECT_EQ(CalPasteScreenRatio(150.0 / 33), "4.54");
    EXPECT_EQ(CalPasteScreenRatio(4.0999), "4.09");
    EXPECT_EQ(CalPasteScreenRatio(12.0), "12.00");
}

} // namespace
