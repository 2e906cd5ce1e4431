// The machine settings of the configuration and the per-board settings file.

#include "PlanFixture.h"

#include "engine/frame/config/ConfigSection.h"
#include "engine/machineio/legacy/XyTable.h"

#include "engine/inspection/plan/ProXmlFile.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

namespace plantest
{
namespace
{

// Checks how settings get from XML into the generators, both from the machine configuration and
// from the file kept for each board. Config writes a configuration and returns its root section
// for Initialise. ReadBoardFile puts a file in the board's folder and plans a small board, because
// the generator reads that file in the course of planning. Results are then read from the
// generator's settings, the fixture's services or the file itself, which planning may have
// completed. The generator lives through a whole test, so values from one read can reach the next
// unless they are set again.
class SettingsTest : public PlanTest
{
protected:
    // The text as a configuration file's root section.
    ConfigSectionPtr Config(const std::string& body, const std::string& name = "cfg.xml")
    {
        // An output stream cannot create the folder itself.
        std::filesystem::create_directories(drives.DriveC() / "cfg");
        std::ofstream(drives.DriveC() / "cfg" / name) << "<Config>" << body << "</Config>";
        // The drive letter path leads to the file just written under the fixture's drive C folder.
        return XMLConfig::Load("c:\\cfg\\" + name);
    }

    // A board settings file at the board's own place, read into a new plan.
    bool ReadBoardFile(const std::string& body, AcquisitionPlan& plan)
    {
        // Writes the file and then plans, so a second call in one test replaces the earlier file
        // entirely.
        std::filesystem::create_directories(drives.DriveC() / "zqx" / "cad");
        std::ofstream(CadFile()) << "<Config>" << body << "</Config>";
        return ReadProXmlAt(plan);
    }
    // Plans with whatever file is already in place. Tests use it directly when they have written
    // the file themselves and want it left alone.
    bool ReadProXmlAt(AcquisitionPlan& plan)
    {
        // The board file takes part only when board profiling is on.
        generator.MutableSettings().BoardProfilingActive = true;
        // The generator reads the file of the board it plans: place it there.
        MakeBoard({{{"1:R1", 1000, 1000, 1200, 1100}}});
        std::unique_ptr<AcquisitionPlan> generated = Generate();
        if (!generated)
            return false;
        // The generated plan is destroyed on return, so the two values that tests look at are
        // copied out. The other settings stay readable on the generator.
        plan.ProfilingEnabled = generated->ProfilingEnabled;
        plan.ProfileGuardBias = generated->ProfileGuardBias;
        return true;
    }
    std::filesystem::path CadFile() const
    {
        // The file is named after the fixture's board, BRD, so a test that renames the board would
        // have to write elsewhere.
        return drives.DriveC() / "zqx" / "cad" / "BRD.pro.xml";
    }
};

TEST_F(SettingsTest, InitialiseReadsTheMachineSettingsWithTheirLimits)
{
    struct Case
    {
        const char* body;
        int scanSpeed;
        bool profiling;
        int borderX;
        int reductionLeft;
        bool initialised;
    };
    // The speed limit of 200000 depends on the BoardProfiling group being there, not on its being
    // active: with Active false, 300000 is still cut. An empty group counts as active. A negative
    // width reduction becomes 0, and a speed that is zero or absent makes Initialise fail.
    const Case cases[] = {
        {"<ScanSpeed>300000</ScanSpeed><BoardProfiling><Active>true</Active></BoardProfiling>",
         200000, true, 0, 0, true},
        {"<ScanSpeed>300000</ScanSpeed>", 300000, false, 0, 0, true},
        {"<ScanSpeed>150000</ScanSpeed><BoardProfiling/>", 150000, true, 0, 0, true},
        {"<ScanSpeed>300000</ScanSpeed><BoardProfiling><Active>false</Active></BoardProfiling>",
         200000, false, 0, 0, true},
        {"<ScanSpeed>100</ScanSpeed><CADBorder>0</CADBorder>", 100, false, 0, 0, true},
        {"<ScanSpeed>100</ScanSpeed><CADBorder>7</CADBorder><ScanWidthReductionLeft>-3"
         "</ScanWidthReductionLeft>",
         100, false, 7, 0, true},
        {"<ScanSpeed>100</ScanSpeed><ScanWidthReductionLeft>12</ScanWidthReductionLeft>", 100,
         false, 0, 12, true},
        {"<ScanSpeed>0</ScanSpeed>", 0, false, 0, 0, false},
        {"", 0, false, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        // A new generator for each case, so that a setting left out of one body cannot be filled
        // by the case before.
        QM72InspPlanGenerator fresh{PlanGeneratorServices{unit, calibration, library, sampling,
                                                          planes, scales, &frameStore, &pump}};
        const ConfigSectionPtr root =
            Config(std::string("<InspectionUnit><InspectionPlanGenerator>") + c.body +
                   "</InspectionPlanGenerator></InspectionUnit>");
        EXPECT_EQ(fresh.Initialise(root->GetSection("InspectionUnit")), c.initialised);
        EXPECT_EQ(fresh.Settings().ScanSpeed, c.scanSpeed);
        // After a failed Initialise only the speed is checked; the other settings are not promised
        // to have been read.
        if (!c.initialised)
            continue;
        EXPECT_EQ(fresh.Settings().BoardProfilingActive, c.profiling);
        EXPECT_EQ(fresh.Settings().CADBorderX, c.borderX);
        // The one CADBorder element sets both directions.
        EXPECT_EQ(fresh.Settings().CADBorderY, c.borderX);
        EXPECT_EQ(fresh.Settings().ScanWidthReductionLeft, c.reductionLeft);
        // None of the cases mentions the settings from here on, so these are the values used when
        // the elements are absent.
        EXPECT_TRUE(fresh.Settings().BiDirectional);
        EXPECT_TRUE(fresh.Settings().DynamicOverlap);
        EXPECT_EQ(fresh.Settings().ScanRunIn, 20);
        EXPECT_DOUBLE_EQ(fresh.Settings().PointMoveXAccel, 3.0);
        EXPECT_DOUBLE_EQ(fresh.Settings().PointMoveYAccel, 1.5);
    }
    EXPECT_NE(LogText().find("Initialising InspectionPlanGenertaor"), std::string::npos);
}

TEST_F(SettingsTest, CadBorderSetterSetsBothBordersAndEveryGeneratorIsUsable)
{
    QM72InspPlanGenerator fresh{PlanGeneratorServices{unit, calibration, library, sampling, planes,
                                                      scales, &frameStore, &pump}};
    // The group for the generator is missing altogether. Initialise reports that, yet IsUsable
    // still answers true.
    EXPECT_FALSE(fresh.Initialise(Config("<InspectionUnit/>")->GetSection("InspectionUnit")));
    EXPECT_TRUE(fresh.IsUsable(0));
    fresh.SetCADBorder(40);
    int border = 0;
    fresh.GetCADBorder(border);
    EXPECT_EQ(border, 40);
    // The getter hands out a single number, so the second border has to be read from the settings.
    EXPECT_EQ(fresh.Settings().CADBorderY, 40);
}

// Each case: the file's text, then the value read.
struct BoardCase
{
    const char* body;
    // A pointer to member, so a table row can name the setting it checks. The loop applies it to
    // the generator's settings with .*, and it can point only at int settings.
    int PlanGeneratorSettings::*field;
    int expected;
};

TEST_F(SettingsTest, TheBoardFileReplacesOutOfRangeValuesAsDocumented)
{
    // The resolution is held between 1 and 100: 0 gives 1 and 150 gives 100. At 20 or more the
    // run-in is checked as well, going from 20 to 40, while at 19 it stays. Other bad values are
    // not moved to the nearest limit but replaced by a default, such as 500 for an overlap of -5.
    const BoardCase cases[] = {
        {"<ScanResolution>0</ScanResolution>", &PlanGeneratorSettings::ScanResolution, 1},
        {"<ScanResolution>150</ScanResolution>", &PlanGeneratorSettings::ScanResolution, 100},
        {"<ScanResolution>25</ScanResolution>", &PlanGeneratorSettings::ScanResolution, 25},
        {"<ScanResolution>20</ScanResolution>", &PlanGeneratorSettings::ScanRunIn, 40},
        {"<ScanResolution>19</ScanResolution>", &PlanGeneratorSettings::ScanRunIn, 20},
        {"<ProfileGuardBias>0</ProfileGuardBias>", &PlanGeneratorSettings::ProfileGuardBias, 10},
        {"<StaticOverlap>-5</StaticOverlap>", &PlanGeneratorSettings::StaticOverlap, 500},
        {"<LaserWOIBottomOffset>-3</LaserWOIBottomOffset>",
         &PlanGeneratorSettings::LaserWOIBottomOffset, 250},
        {"<LaserWOIBottomOffset>321</LaserWOIBottomOffset>",
         &PlanGeneratorSettings::LaserWOIBottomOffset, 321},
        {"", &PlanGeneratorSettings::ScanSpeed, 100000},
        {"", &PlanGeneratorSettings::Points, 3},
    };
    for (const BoardCase& c : cases)
    {
        SCOPED_TRACE(c.body);
        // The case with resolution 20 leaves a run-in of 40 behind, which would spoil the next
        // case that expects 20.
        generator.SetScanRunInOut(20, 20);
        AcquisitionPlan plan;
        ASSERT_TRUE(ReadBoardFile(c.body, plan));
        EXPECT_EQ(generator.Settings().*c.field, c.expected);
    }
    // The last file was empty, so the scales hold the default resolution.
    EXPECT_DOUBLE_EQ(scales.ScanResolution(), 20.0);
}

TEST_F(SettingsTest, MotionAcceleratesOnlyWhenActive)
{
    // The table keeps its acceleration as text in a buffer of 80 characters, and the size passed
    // here keeps the write inside it.
    std::snprintf(xy_table_settings().acceleration_x, 80, "%s", "3.0");
    AcquisitionPlan plan;
    ASSERT_TRUE(ReadBoardFile("<Motion><Active>false</Active><PointMoveXAccel>45</PointMoveXAccel>"
                              "</Motion>",
                              plan));
    // With Motion inactive the file's 45 is ignored and the table's own 3.0 is used.
    EXPECT_DOUBLE_EQ(generator.Settings().PointMoveXAccel, 3.0);
    ASSERT_TRUE(ReadBoardFile("<Motion><Active>true</Active><PointMoveXAccel>45</PointMoveXAccel>"
                              "</Motion>",
                              plan));
    // The file gives tenths, so 45 becomes 4.5. The Y value is absent from the file and takes its
    // default of 2.0.
    EXPECT_DOUBLE_EQ(generator.Settings().PointMoveXAccel, 4.5);
    EXPECT_DOUBLE_EQ(generator.Settings().PointMoveYAccel, 2.0);
}

TEST_F(SettingsTest, AnEmptyConfigGainsItsGroupsInOrderAndKeepsWhatTheUserWrote)
{
    frameStore.cameraType = 2;
    calibration.laser = PlanHeightCalibration::Laser{};
    // The profiling range comes from this height and the angle below: 64 rows of 10 microns at a
    // tangent of 1 give about 640.
    calibration.laser->windowHeight = 64;
    calibration.laser->angle = 0.7853981633974483; // 45 degrees: range = 64 x 10
    AcquisitionPlan plan;
    // The file is valid but has no groups. Reading it must supply the defaults and write the
    // missing groups back into the file.
    ASSERT_TRUE(ReadBoardFile("", plan));
    EXPECT_FALSE(plan.ProfilingEnabled);
    EXPECT_EQ(generator.Settings().StaticOverlap, 500);
    EXPECT_EQ(plan.ProfileGuardBias, 10);
    EXPECT_EQ(frameStore.zRange, 639); // 640 less the floating-point tangent, truncated
    EXPECT_EQ(frameStore.zWeight, 100);
    EXPECT_EQ(unit.alterWoi, 0);

    const std::string file = CadFile().string();
    EXPECT_TRUE(RunTool("xmllint", {"--noout", file}));
    std::string order;
    // Prints the names of the root's children in file order with a space after each, which is why
    // the expected text ends in a space.
    ASSERT_TRUE(RunTool("xmlstarlet",
                        {"sel", "-t", "-m", "/Config/*", "-v", "name()", "-o", " ", file}, &order));
    EXPECT_EQ(order, "SpeedCalcOptions ImageRectification CameraAlg ZAxisProfiling ");
    std::string values;
    ASSERT_TRUE(RunTool("xmlstarlet",
                        {"sel", "-t", "-v", "/Config/ImageRectification/UseGlobalCamViewParameter",
                         "-o", ",", "-v", "/Config/CameraAlg/IntegrationTime3D", "-o", ",", "-v",
                         "/Config/ZAxisProfiling/ZProfileRange", file},
                        &values));
    // The range written to the file is the same 639 that went to the frame store, so the next read
    // starts from the value already in use.
    EXPECT_EQ(values, "false,30,639");

    // The user's own values stay through the next completion.
    std::ofstream(CadFile()) << "<Config><ScanSpeed>77000</ScanSpeed><ZAxisProfiling>"
                                "<ZProfileWeight>55</ZProfileWeight><ZProfileRange/>"
                                "</ZAxisProfiling></Config>";
    // ReadBoardFile would overwrite the file just written, so the file is read where it stands.
    ASSERT_TRUE(ReadProXmlAt(plan));
    EXPECT_EQ(generator.Settings().ScanSpeed, 77000);
    EXPECT_EQ(generator.Settings().ZProfileWeight, 55);
    EXPECT_TRUE(RunTool("xmllint", {"--noout", file}));
    ASSERT_TRUE(RunTool("xmlstarlet",
                        {"sel", "-t", "-v", "/Config/ScanSpeed", "-o", ",", "-v",
                         "/Config/ZAxisProfiling/ZProfileWeight", "-o", ",", "-v",
                         "/Config/ZAxisProfiling/ZProfileRange", "-o", ",", "-v",
                         "/Config/ZAxisProfiling/UsePlanDirection", file},
                        &values));
    // 77000 and 55 are the user's. The range element was present but empty and has been filled
    // with 639, and UsePlanDirection was absent and has been added.
    EXPECT_EQ(values, "77000,55,639,true");
}

TEST_F(SettingsTest, AFixedCameraViewModeDecidesTheViewAndAddsNoRectificationGroup)
{
    // With a fixed mode the view follows the unit's global setting, so the false in the file has
    // no effect and no calibration is loaded.
    calibration.fixedMode = 1;
    unit.globalCameraView = true;
    AcquisitionPlan plan;
    ASSERT_TRUE(ReadBoardFile("<ImageRectification><UseCameraViewRepresentation>false"
                              "</UseCameraViewRepresentation></ImageRectification>",
                              plan));
    EXPECT_TRUE(unit.cameraView);
    EXPECT_FALSE(unit.applyToRoi);
    EXPECT_EQ(unit.reinitialised, 1);
    EXPECT_TRUE(calibration.loads.empty());

    // Without a fixed mode the file decides again.
    calibration.fixedMode.reset();
    std::ofstream(CadFile()) << "<Config><ImageRectification><UseGlobalCamViewParameter>false"
                                "</UseGlobalCamViewParameter><UseCameraViewRepresentation>true"
                                "</UseCameraViewRepresentation><ApplyCamViewToROI>true"
                                "</ApplyCamViewToROI></ImageRectification></Config>";
    ASSERT_TRUE(ReadProXmlAt(plan));
    EXPECT_TRUE(unit.applyToRoi);
    // The counter runs on from the first read, so 2 means each of the two reads reinitialised the
    // unit once.
    EXPECT_EQ(unit.reinitialised, 2);
    ASSERT_FALSE(calibration.loads.empty());
    // Applying the view to the ROI asks for a calibration of its own. The load is tried and fails,
    // and planning goes on with the calibration already held.
    EXPECT_EQ(calibration.loads.back(), "Paste_3D_Calibration_Data_ROI.txt");
    EXPECT_NE(LogText().find("not loaded: the current calibration is kept"), std::string::npos);
}

TEST_F(SettingsTest, AMissingFileIsCreatedFromTheDefaultAndReadsProfilingOff)
{
    generator.MutableSettings().BoardProfilingActive = true;
    MakeBoard({{{"1:R1", 1000, 1000, 1200, 1100}}});
    // Only the folder is made. The file is left out on purpose, as the generator has to write it.
    std::filesystem::create_directories(drives.DriveC() / "zqx" / "cad");
    std::unique_ptr<AcquisitionPlan> plan = Generate();
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->ProfilingEnabled);
    // No profile points lead the plan, and its scans count none: the first
    // scan is scan 0 for the replay of saved scans.
    ASSERT_GT(plan->GetPointCount(), 0);
    EXPECT_EQ(plan->GetPoint(0)->Type, AcquisitionPoint::Scan);
    EXPECT_EQ(plan->GetPoint(0)->InspectionIndex - plan->GetPoint(0)->ProfilePointCount, 0);
    // Compared as whole text, so a change to the default's layout or values must be made in the
    // golden file too.
    EXPECT_EQ(ReadFile(CadFile()),
              ReadFile(std::filesystem::path(PLAN_GOLDEN_DIR) / "default.pro.xml"));
    EXPECT_TRUE(RunTool("xmllint", {"--noout", CadFile().string()}));
    EXPECT_NE(LogText().find("Could not open board profiling file "), std::string::npos);

    // The next run reads it: profiling is still off.
    plan = Generate();
    // This run finds the file the first one wrote, so the default has to be readable by the
    // generator's own reader.
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->ProfilingEnabled);
}

TEST_F(SettingsTest, AFailedWriteLeavesTheOldFile)
{
    // A folder of its own, so that counting its entries at the end shows any temporary file left
    // behind.
    const std::filesystem::path folder = drives.Root() / "locked";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "BRD.pro.xml";
    const std::string old = "<Config><ScanSpeed>1</ScanSpeed></Config>";
    std::ofstream(file) << old;
    // Permission bits do not stop the superuser, so the read-only folder works only for other
    // users.
    if (geteuid() != 0)
    {
        // A read-only folder.
        chmod(folder.c_str(), 0555);
        EXPECT_FALSE(QM72InspPlanGenerator::WriteDefaultProXml(file.string()));
        EXPECT_FALSE(
            AddProXmlGroup(file.string(), "SpeedCalcOptions", {{"AlterWOIForSpeed", "false"}}));
        // Write permission is given back, or the file inside could not be deleted later.
        chmod(folder.c_str(), 0755);
    }
    else
    {
        // The superuser writes into any folder: a full disk stands in.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, it turns into a failed write that the code under test can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again afterwards.
        full.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &full);
        // The results are kept and checked once the limit is lifted, since a failing check may
        // itself need to write to a file.
        const bool defaultWritten = QM72InspPlanGenerator::WriteDefaultProXml(file.string());
        const bool groupWritten =
            AddProXmlGroup(file.string(), "SpeedCalcOptions", {{"AlterWOIForSpeed", "false"}});
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(defaultWritten);
        EXPECT_FALSE(groupWritten);
    }
    // Holds in both branches: the old text must survive in full, neither emptied nor half
    // replaced.
    EXPECT_EQ(ReadFile(file), old);
    // One entry means the old file alone, with nothing left over from the failed writes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SettingsTest, SamplingOfANewlyLoadedBoardIsAppliedOnce)
{
    AcquisitionPlan plan;
    board.SamplingPending = true;
    std::filesystem::create_directories(drives.DriveC() / "zqx" / "cad");
    std::ofstream(CadFile()) << "<Config><InspectionSampling><Active>true</Active>"
                                "<SampleEveryN>0</SampleEveryN></InspectionSampling></Config>";
    generator.MutableSettings().BoardProfilingActive = true;
    MakeBoard({{{"1:R1", 1000, 1000, 1200, 1100}}});
    // Set after MakeBoard and straight before planning, so the board counts as newly loaded
    // whatever MakeBoard did to the flag.
    board.SamplingPending = true;
    ASSERT_TRUE(Generate());
    // The order matters: sampling is switched off, then given its interval, and only then switched
    // on. The interval of 0 is passed on as it stands in the file.
    EXPECT_EQ(sampling.calls, (std::vector<std::string>{"off", "every 0", "on"}));
    EXPECT_FALSE(board.SamplingPending);
    ASSERT_TRUE(Generate());
    // The file still asks for sampling, but the flag is clear, so the second plan adds no calls to
    // the three.
    EXPECT_EQ(sampling.calls.size(), 3u);
}

} // namespace
} // namespace plantest
