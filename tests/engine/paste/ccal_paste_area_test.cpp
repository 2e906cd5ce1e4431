// The area and volume calibration: its data file, report and result screen,
// a run on an area-calibration board, and its folders.

#include "PasteFixture.h"

#include "engine/frame/links/DevicePtr.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CalibrationObjects.h"
#include "engine/paste/calibration/area/CCalPasteArea.h"
#include "engine/paste/measure/PasteMeasureSet.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

using namespace pastetest;

namespace
{

// One data file text with the two factors parsing must return for it; a factor the text leaves
// unusable is expected as 1.
struct AreaFileCase
{
    const char* text;
    double area;
    double volume;
};

TEST(CalPasteAreaFileText, FactorsOfTheFile)
{
    std::string hundredLines;
    for (int i = 0; i < 100; ++i)
        hundredLines += "! comment\n";
    // An "a" record sets both factors and a later "v" replaces only the volume, so order matters:
    // "v 0.9" followed by "a 1.1" ends as 1.1 and 1.1, whereas "a 1.08" followed by "v 0.95" keeps
    // both values. Zero, negative, infinite or non-numeric values do not fail the parse; in "a x",
    // "v 0.5" the area stays at 1 and the volume is still taken.
    for (const AreaFileCase& c : {
             AreaFileCase{"a 1.08 ! Area\r\nv 0.95 ! Volume\r\n", 1.08, 0.95},
             AreaFileCase{"! QM72\n\na 1.08\n", 1.08, 1.08},
             AreaFileCase{"a -0.2\n", 1.0, 1.0},
             AreaFileCase{"v 0.9\na 1.1\n", 1.1, 1.1},
             AreaFileCase{"a 0\nv inf\n", 1.0, 1.0},
             AreaFileCase{"a x\nv 0.5\n", 1.0, 0.5},
             AreaFileCase{"", 1.0, 1.0},
         })
    {
        std::string error;
        const auto factors = ParseCalPasteAreaFile(c.text, error);
        ASSERT_TRUE(factors) << c.text;
        EXPECT_DOUBLE_EQ(factors->area, c.area) << c.text;
        EXPECT_DOUBLE_EQ(factors->volume, c.volume) << c.text;
    }
    std::string error;
    // Only the first 100 lines are read.
    EXPECT_DOUBLE_EQ(ParseCalPasteAreaFile(hundredLines + "a 2\n", error)->area, 1.0);
    // Text of 300 KB is refused outright instead of being read up to the line limit: no factors
    // come back and error is filled.
    EXPECT_FALSE(ParseCalPasteAreaFile(std::string(300 * 1024, ' '), error));
    EXPECT_FALSE(error.empty());
}

TEST(CalPasteAreaFileText, AFactorOfZeroIsWrittenAsOne)
{
    // Only the zero is replaced; the volume of 0.95 goes out unchanged. The line ends are part of
    // the format, so the comparison covers each "\r\n".
    EXPECT_EQ(FormatCalPasteAreaFile({0.0, 0.95}, "01-Jan-2026 10:00:00"),
              "! QM72 Area Calibration File Rev 1 01-Jan-2026 10:00:00\r\n"
              "! Laser: LaserID\r\n"
              "a 1 ! Area Calibration Value\r\n"
              "v 0.95 ! Volume Calibration Value\r\n");
    // The summary line holds the same pair without comments, comma-separated, area before volume.
    EXPECT_EQ(FormatCalPasteAreaSummaryLine({1.08, 0.95}, "01-Jan-2026 10:00:00"),
              "c,AV,01-Jan-2026 10:00:00,1.08,0.95\r\n");
}

TEST(CalPasteAreaReportText, RowsGroupedByTheFirstPinsCountAndTheBadBlock)
{
    CalPasteAreaReport r;
    r.dateTime = "d";
    // Each row carries nominal and measured figures side by side, and the report appends their
    // ratios: 100 / 50 = 2, 10 / 5 = 2 and 1 / 2 = 0.5 for the first row.
    r.rows = {{"p1", "c2_a", 100, 50, 10, 5, 1, 2, 7},
              {"p1", "c2_a", 100, 100, 10, 10, 1, 1, 7},
              {"p2", "c2_a", 100, 25, 10, 20, 1, 4, 7},
              {"p2", "c2_a", 100, 50, 10, 40, 1, 2, 7}};
    // The pins hold the sums of their rows' ratios and the row count. For p2 the area ratios 100 /
    // 25 and 100 / 50 sum to 6 and the volume ratios 10 / 20 and 10 / 40 to 0.75; divided by 2
    // rows they give the 3 and 0.375 expected below. Both counts are 2, so the four rows split
    // into two and two, each group followed by its pin's averages.
    r.pins = {{"p1", "c2_a", 3, 3, 2}, {"p2", "c2_a", 6, 0.75, 2}};
    // The negative area alone makes the calibration bad; the volume of 0.8 is acceptable.
    r.factors = {-1.0, 0.8};
    r.dataFolder = "c:\\zqx\\data\\";
    const std::string text = FormatCalPasteAreaReport(r);
    EXPECT_NE(text.find("l p1\tc2_a\t100\t50\t   10\t   5\t   1\t   2\t   7\t   2\t   2\t   0.5\r\n"
                        "l p1\tc2_a\t100\t100\t   10\t   10\t   1\t   1\t   7\t   1\t   1\t   1\r\n"
                        "A 1.5 ! Area Calibration Value for Pin p1\r\n"
                        "V 1.5 ! Volume Calibration Value for Pin p1\r\n"
                        "l p2"),
              std::string::npos);
    EXPECT_NE(text.find("A 3 ! Area Calibration Value for Pin p2\r\n"
                        "V 0.375 ! Volume Calibration Value for Pin p2\r\n"
                        "a -1 ! Area Calibration Value\r\n"
                        "v 0.8 ! Volume Calibration Value\r\n"
                        "! ****************************************************\r\n"
                        "! **************** BAD AREA CALIBRATION **************\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("file in c:\\zqx\\data\\\r\n"), std::string::npos);
    // Formatting changes its argument: after a bad result both factors are set to 1, the good
    // volume included, while the text still shows the -1 and 0.8 it was given. That is why the
    // factors are assigned afresh before each further report.
    EXPECT_DOUBLE_EQ(r.factors.area, 1.0);
    EXPECT_DOUBLE_EQ(r.factors.volume, 1.0);
    // 0 passes the report's test (it is saved as 1).
    r.factors = {0.0, 0.8};
    EXPECT_EQ(FormatCalPasteAreaReport(r).find("BAD AREA"), std::string::npos);
    // Undefined factors read "--" and are bad.
    r.factors = {std::nan(""), std::nan("")};
    const std::string undefined = FormatCalPasteAreaReport(r);
    EXPECT_NE(undefined.find("a -- ! Area"), std::string::npos);
    EXPECT_NE(undefined.find("BAD AREA"), std::string::npos);
}

// Fixture for runs that touch the disk: an area calibration with its own data and report folders
// and a display that records the drawing calls.
class AreaCalibrationRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name goes into both folder names, so tests do not read or overwrite
        // each other's files.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dataFolder = MakeRootedPath("data\\area_" + name + "\\");
        reportFolder = MakeRootedPath("rep\\area_" + name + "\\");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folders.
        ASSERT_TRUE(area.SetDataFolder(dataFolder));
        ASSERT_TRUE(area.SetReportFolder(reportFolder));
        area.SetDisplay(&display);
    }
    std::string Read(const std::string& path) const
    {
        // Binary mode keeps "\r\n" as it stands in the file; the tests compare line ends too.
        std::ifstream in(kyv::paths::ToNative(path), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& path, const std::string& text) const
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a test calls Load.
        std::ofstream(kyv::paths::ToNative(path), std::ios::binary) << text;
    }

    // Declared before area, which is given a pointer to it: members are destroyed in reverse
    // order, so the display outlives its user.
    RecordingDisplay display;
    std::string dataFolder;
    std::string reportFolder;
    CCalPasteArea area;
};

// The older run divided by a row count of 0 and saved 1.0 and 1.0 after a
// run on an area board that measured no target, erasing the calibration: an
// empty run now keeps the factors and the file.
TEST_F(AreaCalibrationRun, AnEmptyRunKeepsTheFactorsAndTheFile)
{
    const std::string file = dataFolder + CCalPasteArea::kDataFileName;
    // Bare records without the header that Save writes, so any rewriting of the file would show in
    // the byte comparison below.
    Write(file, "a 1.08\nv 0.95\n");
    ASSERT_TRUE(area.Load(CCalPasteArea::kDataFileName));
    // Ends the run with no target measured. The report and the screen are still produced, showing
    // the factors that were loaded.
    area.NotifyInspection();
    EXPECT_DOUBLE_EQ(area.GetAreaCalibration(), 1.08);
    EXPECT_DOUBLE_EQ(area.GetVolumeCalibration(), 0.95);
    EXPECT_EQ(Read(file), "a 1.08\nv 0.95\n");
    const std::string report = Read(reportFolder + CCalPasteArea::kReportFileName);
    EXPECT_NE(report.find("! no data"), std::string::npos);
    EXPECT_NE(report.find("a 1.08 ! Area Calibration Value\r\n"), std::string::npos);
    EXPECT_EQ(report.find("BAD"), std::string::npos);
    // Looks for one exact call anywhere in the recording, so the order of the two text lines is
    // not fixed; only the refresh has to be the last call.
    const auto shown = [&](const std::string& call)
    { return std::find(display.calls.begin(), display.calls.end(), call) != display.calls.end(); };
    EXPECT_TRUE(shown("text 480,300 Area Calibration Value   = 1.08"));
    EXPECT_TRUE(shown("text 480,330 Volume Calibration Value = 0.95"));
    EXPECT_EQ(display.calls.back(), "refresh");
}

TEST_F(AreaCalibrationRun, SavesTheFactorsAndAMissingFileLoadsOnes)
{
    // A missing file fails the load and is not created, unlike the height calibration, whose load
    // writes a replacement.
    EXPECT_FALSE(area.Load("missing.txt"));
    EXPECT_FALSE(std::filesystem::exists(kyv::paths::ToNative(dataFolder + "missing.txt")));
    EXPECT_DOUBLE_EQ(area.GetAreaCalibration(), 1.0);
    // With no "v" record the volume follows the area, so the saved file holds 1.2 twice.
    Write(dataFolder + "in.txt", "a 1.2\n");
    ASSERT_TRUE(area.Load("in.txt"));
    ASSERT_TRUE(area.Save("out.txt"));
    EXPECT_NE(Read(dataFolder + "out.txt")
                  .find("\r\na 1.2 ! Area Calibration Value\r\n"
                        "v 1.2 ! Volume Calibration Value\r\n"),
              std::string::npos);
    // A folder where the file should be: not written.
    std::filesystem::create_directories(kyv::paths::ToNative(dataFolder + "dir.txt"));
    EXPECT_FALSE(area.Save("dir.txt"));
}

TEST(CalibrationObjects, TheAreaAndXYFoldersExistAfterStartUp)
{
    CGlobalInfo info;
    // The local object is made the global one before the creation call, and the created
    // calibrations are then fetched from it.
    theGlobalInfo.store(&info);
    ASSERT_TRUE(create_calibration_objects(ConfigSectionPtr()));
    theGlobalInfo.store(nullptr);
    ASSERT_NE(info.GetCalPaste(), nullptr);
    ASSERT_NE(info.GetCalPasteArea(), nullptr);
    ASSERT_NE(info.GetCalPasteXY(), nullptr);
    for (const char* folder : {"rep\\calibration_qm72\\area\\", "rep\\calibration_qm72\\XY\\"})
        EXPECT_TRUE(std::filesystem::is_directory(kyv::paths::ToNative(MakeRootedPath(folder))))
            << folder;
    EXPECT_EQ(info.GetCalPasteArea()->GetReportFolder(),
              MakeRootedPath("rep\\calibration_qm72\\area\\"));
}

} // namespace

namespace
{

// The paste measures of a world whose types are the nominal paste type, over
// the area calibration under test.
struct AreaMeasures
{
    // Takes every service from its own world except the area calibration, which is the caller's,
    // so factors loaded or computed there act on these measurements. Each named type is registered
    // with the nominal paste type before anything is measured.
    AreaMeasures(CCalPasteArea& area, std::initializer_list<const char*> types)
        : services{world.calibration, area,        world.unit,
                   world.summary,     world.types, older_paste_scales()}
    {
        for (const char* type : types)
            world.types.SetType(type, NominalPasteType());
    }
    // The order of these members matters: services is built from world, and measures from
    // services.
    PasteWorld world;
    const PasteServices services;
    PasteMeasureSet measures{services, {}};
};

// The loaded factors reach every deposit's area and volume.
TEST_F(AreaCalibrationRun, TheDepositsCarryTheLoadedFactors)
{
    Write(dataFolder + CCalPasteArea::kDataFileName, "a 1.08\nv 0.95\n");
    ASSERT_TRUE(area.Load(CCalPasteArea::kDataFileName));
    AreaMeasures paste(area, {"pa_test"});
    auto image = MakeImage(100, 100, 20);
    // The ends are inclusive, so this is 20 x 10 pixels, the full nominal pad, 50 greys above the
    // board.
    Fill(*image, 40, 45, 59, 54, 70);
    InspectionLocation loc = NominalLocation("pa_test");
    ResultRecord out;
    measure_location(paste.measures, image.get(), nullptr, loc, out, true, 0, 0);
    // Results are in thousandths of nominal: the full pad would read 1000, so the factors 1.08 and
    // 0.95 give 1080 and 950.
    EXPECT_EQ(out.Int(PasteColumn::Area), 1080);
    EXPECT_EQ(out.Int(PasteColumn::Volume), 950);
}

} // namespace

namespace
{

// The targets measured on an area-calibration board are the run's rows: the
// run's factors make a deposit like the targets read its nominal area and
// volume, and the report lists the rows grouped by target with each
// target's averages.
TEST_F(AreaCalibrationRun, MeasuredTargetsGiveTheFactorsThatReadThemNominal)
{
    AreaMeasures paste(area, {"c2_target", "pa_test"});
    // Four fifths of the nominal pad's width holds paste.
    auto image = MakeImage(100, 100, 20);
    // Columns 40 to 55 are 16 of the pad's 20, so the targets read 0.8 of nominal and the factor
    // should be 1 / 0.8 = 1.25.
    Fill(*image, 40, 45, 55, 54, 70);
    ResultRecord out;
    InspectionLocation target = NominalLocation("c2_target");
    // The targets alternate on purpose: only a report that groups its rows can put both T1 rows
    // ahead of T2.
    for (const char* name : {"T1", "T2", "T1", "T2"})
    {
        target.name = name;
        measure_location(paste.measures, image.get(), nullptr, target, out, true, 0, 0);
    }
    // Ends the run: the factors come from the four rows, and the report and the data file are
    // written.
    area.NotifyInspection();
    EXPECT_NEAR(area.GetAreaCalibration(), 1.25, 0.1);
    EXPECT_NEAR(area.GetVolumeCalibration(), 1.25, 0.1);

    InspectionLocation deposit = NominalLocation("pa_test");
    // The same image again, now as an ordinary deposit. Its 0.8 times the new factor of about 1.25
    // must come back to 1000, a tighter check than the one on the factors.
    measure_location(paste.measures, image.get(), nullptr, deposit, out, true, 0, 0);
    EXPECT_NEAR(out.Int(PasteColumn::Area), 1000, 2);
    EXPECT_NEAR(out.Int(PasteColumn::Volume), 1000, 2);

    const std::string report = Read(reportFolder + CCalPasteArea::kReportFileName);
    const std::size_t first = report.find("l T1\t");
    // The search starts one character past the first hit to find T1's second row. Were that row
    // absent, the result would be npos, the largest value, and the comparison with T2 would fail.
    const std::size_t second = report.find("l T1\t", first + 1);
    const std::size_t other = report.find("l T2\t");
    ASSERT_NE(other, std::string::npos) << report;
    EXPECT_LT(first, second);
    EXPECT_LT(second, other) << "a target's rows stay together";
    EXPECT_NE(report.find("Area Calibration Value for Pin T1"), std::string::npos);
    EXPECT_NE(report.find("Area Calibration Value for Pin T2"), std::string::npos);
    EXPECT_TRUE(
        std::filesystem::exists(kyv::paths::ToNative(dataFolder + CCalPasteArea::kDataFileName)));
}

} // namespace
