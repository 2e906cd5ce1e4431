// The height calibration's data files: the text written, the values read
// back, the repair of a missing file, the fallbacks on load and the files
// refused whole.

#include "PasteFixture.h"

#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

using namespace pastetest;

namespace
{

// An inspection unit whose camera view settings a test can change at any time: CameraView returns
// the current value of view, so a change made after installation counts from the next query.
struct UnitWithView : InspectionUnitLink
{
    CameraViewSettings view;
    std::optional<CameraViewSettings> CameraView() const override { return view; }
};

// P = 2000 um per 100 pixels: G = 20 tan(angle) / S.
class CalibrationFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = MakeRootedPath("data\\" + name + "\\");
        // The folder must exist after this call, because Write opens files in it and an output
        // stream creates no directories.
        ASSERT_TRUE(cal.SetDataFolder(folder));
    }

    std::filesystem::path Native(const std::string& file) const
    {
        return kyv::paths::ToNative(folder + file);
    }
    void Write(const std::string& file, const std::string& text) const
    {
        // The stream is a temporary, closed at the end of the statement, so Load finds the whole
        // text. Binary mode leaves line ends untouched.
        std::ofstream(Native(file), std::ios::binary) << text;
    }
    std::string Read(const std::string& file) const
    {
        std::ifstream in(Native(file), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ScaleGuard scales;
    std::string folder;
    CCalPaste cal;
};

// A nominal angle of 45 degrees, any angle from 0 to 90 accepted.
CalibrationSettings WideAngles()
{
    CalibrationSettings s;
    s.nominalLaserAngle = 45;
    s.laserAngleTolerance = 45;
    s.greyToHeightRangeBy100 = 100;
    return s;
}

// A finished run: G = 4 at S = 4 gives atan(0.8), Y corrections 1 and -1.5.
void Calibrate(CCalPaste& cal)
{
    // One pin seen in both scan senses. 200 of height over 50 greys gives G = 4, and tan(angle) =
    // G x S / 20 = 4 x 4 / 20 = 0.8. The positive scan's offset of 1.5 gives the global correction
    // -1.5, and the difference 2.5 - 1.5 gives the negative one.
    cal.Initialise(WideAngles());
    cal.AddMeasurement("pin", "ca_test", 50, 200, 1.5, true);
    cal.AddMeasurement("pin", "ca_test", 50, 200, 2.5, false);
    cal.FinishCalibration();
    cal.SetLaserMinimumWidth(150);
    cal.SetWoi(64, 511);
    cal.SetLaserBottomOffset(300);
}

// A snapshot of the calibration, taken before and after a load to show what it changed.
struct Values
{
    double g, angle, yNegative, yGlobal, minimumWidth, subPixel, woiEndY;
    int bottomOffset, woiHeight;
};

Values ValuesOf(const CCalPaste& cal)
{
    // The order must match the members of Values; two doubles swapped here would compile without
    // complaint.
    return {
        cal.GetGreyToHeight(),      cal.GetLaserAngle(),        cal.GetYCorrectionNegative(),
        cal.GetYCorrectionGlobal(), cal.GetLaserMinimumWidth(), cal.GetCalibratedSubPixelFactor(),
        cal.GetWoiEndY(),           cal.GetLaserBottomOffset(), cal.GetWoiHeight()};
}

// The tolerance covers only G, the angle and the Y corrections, which may be rounded in the file.
// The rest must match exactly, and a tolerance of 0 demands that of the first four as well.
void ExpectSame(const Values& a, const Values& b, double tolerance)
{
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.angle, b.angle, tolerance);
    EXPECT_NEAR(a.yNegative, b.yNegative, tolerance);
    EXPECT_NEAR(a.yGlobal, b.yGlobal, tolerance);
    EXPECT_DOUBLE_EQ(a.minimumWidth, b.minimumWidth);
    EXPECT_DOUBLE_EQ(a.subPixel, b.subPixel);
    EXPECT_DOUBLE_EQ(a.woiEndY, b.woiEndY);
    EXPECT_EQ(a.bottomOffset, b.bottomOffset);
    EXPECT_EQ(a.woiHeight, b.woiHeight);
}

TEST(CalPasteDataFileText, RecordsFollowTheHeaderWithTheirComments)
{
    // The members follow the order of the records: g, t, the two y values, z, then w with the end
    // position before the height, and m. The angle is in degrees here, while GetLaserAngle returns
    // radians.
    CalPasteFileValues v{4.5, 60, 1.25, -0.5, 300, 511, 64, 200};
    EXPECT_EQ(FormatCalPasteDataFile(v, "14-Dec-2026 04:05:06", "calplate"),
              "! QM72 Z Calibration File Rev 1 14-Dec-2026 04:05:06\r\n"
              "! Laser: LaserID\r\n"
              "! Calibration Plate: calplate\r\n"
              "g 4.5 ! Grey to Height conversion in microns per grey level\r\n"
              "t 60 ! Theta degrees\r\n"
              "y 1.25 -0.5 ! y correction for neg scan sense, and global y correction (pixels)\r\n"
              "z 300 ! Laser WOI bottom offset\r\n"
              "w 511 64 ! Laser WOI End Y Position, Laser WOI Height\r\n"
              "m 200 ! Laser Minimum Width\r\n");
}

TEST_F(CalibrationFiles, WrittenThenReadBackGivesTheSameCalibration)
{
    Calibrate(cal);
    ASSERT_NEAR(cal.GetGreyToHeight(), 4.0, 1e-12);
    ASSERT_DOUBLE_EQ(cal.GetYCorrectionNegative(), 1.0);
    ASSERT_TRUE(cal.Save("Paste_3D_Calibration_Data.txt"));

    // A second object that never ran a calibration, so the measured values can only have come from
    // the file. It gets the same wide settings, under which the angle of about 38.66 degrees is
    // accepted.
    CCalPaste loaded;
    ASSERT_TRUE(loaded.SetDataFolder(folder));
    loaded.Initialise(WideAngles());
    ASSERT_TRUE(loaded.Load("Paste_3D_Calibration_Data.txt"));
    // Six significant digits in the file.
    ExpectSame(ValuesOf(loaded), ValuesOf(cal), 1e-5);
    EXPECT_NEAR(loaded.GetLaserAngle(), std::atan(0.8), 1e-5);
    EXPECT_EQ(loaded.GetLaserBottomOffset(), 300);
}

TEST_F(CalibrationFiles, AMissingFileIsRestoredFromTheNominalAngleAndReadBack)
{
    Calibrate(cal);
    // The finished run wrote the file; it goes missing.
    std::filesystem::remove(Native("Paste_3D_Calibration_Data.txt"));
    const Values before = ValuesOf(cal);
    // The result is false because the file was missing, although the same call writes a
    // replacement and takes its values. The calibrated angle is lost: G becomes 20 x tan(45) / 4 =
    // 5 instead of 4.
    EXPECT_FALSE(cal.Load("Paste_3D_Calibration_Data.txt"));
    // The nominal angle (45) and its G at S = 4, the other values kept.
    EXPECT_NEAR(cal.GetLaserAngle(), std::numbers::pi / 4, 1e-5);
    EXPECT_NEAR(cal.GetGreyToHeight(), 5.0, 1e-5);
    EXPECT_NEAR(cal.GetYCorrectionGlobal(), before.yGlobal, 1e-9);
    EXPECT_EQ(cal.GetLaserBottomOffset(), before.bottomOffset);
    EXPECT_NE(Read("Paste_3D_Calibration_Data.txt").find("\r\ng 5 !"), std::string::npos);

    CCalPaste again;
    ASSERT_TRUE(again.SetDataFolder(folder));
    again.Initialise(WideAngles());
    ASSERT_TRUE(again.Load("Paste_3D_Calibration_Data.txt"));
    EXPECT_NEAR(again.GetGreyToHeight(), 5.0, 1e-5);
}

TEST_F(CalibrationFiles, AMissingFileRestoresTheFileOfTheUnitsMode)
{
    UnitWithView unit;
    // Camera view on and apply-to-ROI off select the scan mode, so the scan file is restored
    // although the ROI file was asked for.
    unit.view = {true, false};
    // The returned value is held until the test ends and, being declared after unit, is destroyed
    // before it.
    const auto installed = install_inspection_unit_link(unit);
    EXPECT_FALSE(cal.Load("Paste_3D_Calibration_Data_ROI.txt"));
    EXPECT_FALSE(std::filesystem::exists(Native("Paste_3D_Calibration_Data_ROI.txt")));
    EXPECT_TRUE(std::filesystem::exists(Native("Paste_3D_Calibration_Data_Scan.txt")));
    EXPECT_EQ(cal.GetMode(), kCalPasteModeScan);
}

TEST_F(CalibrationFiles, OnlyTheApplyToRoiFlagSavesNothing)
{
    UnitWithView unit;
    unit.view = {false, true};
    const auto installed = install_inspection_unit_link(unit);
    EXPECT_FALSE(cal.SaveForCurrentMode(false));
    // The folder exists but is empty: without the camera view the ROI flag selects no mode, so no
    // file is written under any name.
    EXPECT_TRUE(std::filesystem::is_empty(kyv::paths::ToNative(folder)));
    // Changed in place, with no new installation; the next save sees both flags and picks the ROI
    // file.
    unit.view = {true, true};
    EXPECT_TRUE(cal.SaveForCurrentMode(true));
    EXPECT_EQ(cal.GetMode(), kCalPasteModeRoi);
    EXPECT_TRUE(std::filesystem::exists(Native("Paste_3D_Calibration_Data_ROI.txt")));
}

TEST_F(CalibrationFiles, AFileWithoutAngleFallsBackAndIsCompleted)
{
    // No "t": the nominal 60; G 4.5 then implies S = trunc(20 tan 60 / 4.5 + 0.5) = 8.
    Write("a.txt", "g 4.5\n");
    // A missing record is filled in, not refused. 34.64 / 4.5 + 0.5 is about 8.2, cut to 8, and G
    // is then recomputed from that S as 34.64 / 8 = 4.33, so the file's 4.5 is not kept.
    ASSERT_TRUE(cal.Load("a.txt"));
    EXPECT_DOUBLE_EQ(cal.GetLaserAngle(), std::numbers::pi / 3);
    EXPECT_DOUBLE_EQ(cal.GetCalibratedSubPixelFactor(), 8.0);
    EXPECT_NEAR(cal.GetGreyToHeight(), 2.5 * std::tan(std::numbers::pi / 3), 1e-12);
    // Rewritten with its window and bottom offset.
    const std::string text = Read("a.txt");
    EXPECT_NE(text.find("\r\nz "), std::string::npos);
    EXPECT_NE(text.find("\r\nw "), std::string::npos);
}

TEST_F(CalibrationFiles, ValuesOutOfRangeOnLoad)
{
    // G and angle implying S = 3: it becomes 4, G is the file's.
    const double g3 = 20 * std::tan(std::numbers::pi / 3) / 3;
    std::ostringstream file;
    file.precision(10);
    // The height of 8 in the "w" record is raised to 32 on load, while its end position of 511 is
    // kept.
    file << "g " << g3 << "\nt 60\nz 100\nw 511 8\n";
    // The four records above and 146 fillers make 150 lines, so the width of 77 falls just past
    // the limit and the default of 200 stays.
    for (int i = 0; i < 146; ++i)
        file << "! filler\n";
    file << "m 77\n"; // line 151: not read
    Write("b.txt", file.str());
    ASSERT_TRUE(cal.Load("b.txt"));
    EXPECT_DOUBLE_EQ(cal.GetCalibratedSubPixelFactor(), 4.0);
    EXPECT_NEAR(cal.GetGreyToHeight(), g3, 1e-7); // ten digits in the file
    EXPECT_EQ(cal.GetWoiHeight(), 32);
    EXPECT_DOUBLE_EQ(cal.GetWoiEndY(), 511);
    EXPECT_EQ(cal.GetLaserBottomOffset(), 100);
    EXPECT_DOUBLE_EQ(cal.GetLaserMinimumWidth(), 200);
}

TEST_F(CalibrationFiles, BadFilesLeaveTheCalibrationAsItWas)
{
    // A malformed record refuses the whole file, valid records included. In "y 1 2", "y x" the
    // first line is sound, yet the global correction must stay at -1.5 and not become 2. The last
    // text begins with one long comment line and ends in a valid "g 4", so its size alone is the
    // ground for refusal.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"g not a number", "g abc\nt 45\n"},
        {"g nan", "g nan\n"},
        {"g zero", "g 0\n"},
        {"g negative", "g -4\n"},
        {"g beyond a double", "g 1e400\n"},
        {"t infinite", "t inf\n"},
        {"y with one value", "g 4\ny 1.0\n"},
        {"a second y without numbers", "y 1 2\ny x\n"},
        {"w height beyond an int", "w 511 99999999999\n"},
        {"w without numbers", "w x 64\n"},
        {"m empty", "g 4\nm\n"},
        {"z nan", "z nan\n"},
        {"too large", std::string(kCalPasteMaxFileBytes, '!') + "\ng 4\n"},
    };
    // A finished calibration differs from the defaults, so a load that reset or partly applied
    // values would be noticed.
    Calibrate(cal);
    const Values before = ValuesOf(cal);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write("bad.txt", c.text);
        EXPECT_FALSE(cal.Load("bad.txt"));
        ExpectSame(ValuesOf(cal), before, 0.0);
        // Unlike a file that merely lacks records, a refused one is not completed on disk.
        EXPECT_EQ(Read("bad.txt"), c.text); // not rewritten
    }
}

} // namespace
