/*
 * Checks the start-up step that finds the unit's configuration file through the registry, brings
 * an older file up to date after a dated backup, and hands the document on through the
 * configuration pointer. A test registers a file name, writes the file, calls InitialiseConfigFile
 * and then compares the data folder and the pointer with what is expected. The pointer, the
 * registry root and the kept answer about that root outlive a test, so the fixture resets them. A
 * fixed clock makes the backup's name predictable.
 */
#include "ConfigFixture.h"

#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigPointer.h"
#include "engine/frame/config/InspUnitConfigUpgrade.h"
#include "platform/registry/Registry.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using kyv::testing::ConfigFixture;
using kyv::testing::TempDrives;
namespace fs = std::filesystem;

namespace
{

// 14:05 UTC on 3 February 2005.
const kyv::timing::WallTime kUpgradeTime = std::chrono::system_clock::from_time_t(1107439500);

// A file of an older release: every section the upgrade needs, none of the
// values and sections later releases added.
const char kOlderFile[] = R"(<?xml version="1.0" ?>
<Config>
  <InspectionUnit>
    <Active>true</Active>
    <Inspection>
      <NumErrorsToDisplay>150</NumErrorsToDisplay>
      <ImageProcessing><SmoothImage>false</SmoothImage></ImageProcessing>
      <Calibration><NominalLaserAngle>58</NominalLaserAngle></Calibration>
    </Inspection>
    <Acquisition>
      <ImageSources>
        <ImageSource><Name>File</Name></ImageSource>
        <ImageSource><Name>Euresys</Name></ImageSource>
      </ImageSources>
    </Acquisition>
  </InspectionUnit>
</Config>
)";

// A file of the current release; TransformX present but empty.
const char kCurrentFile[] = R"(<?xml version="1.0" ?>
<Config>
  <InspectionUnit>
    <UseCameraViewRepresentation>false</UseCameraViewRepresentation>
    <ApplyCamViewToROI>false</ApplyCamViewToROI>
    <Inspection>
      <UseScanCalibDataByDefault>true</UseScanCalibDataByDefault>
      <TransformX></TransformX>
      <AllowOneTimeFidInspection>false</AllowOneTimeFidInspection>
      <ImageProcessing><FilterRectifiedImages>true</FilterRectifiedImages></ImageProcessing>
      <DepositInterpolation><ApplyInterpolation>true</ApplyInterpolation></DepositInterpolation>
      <DefectPriority><Area>2</Area></DefectPriority>
      <Calibration>
        <LaserSkewTolerance>1</LaserSkewTolerance>
        <LaserSkewModerateTolerance>3</LaserSkewModerateTolerance>
        <LaserWidthTolerance>70</LaserWidthTolerance>
      </Calibration>
    </Inspection>
    <Acquisition><ImageSources><ImageSource><Camera>CAM</Camera></ImageSource></ImageSources></Acquisition>
  </InspectionUnit>
</Config>
)";

class InspUnitConfigTest : public ConfigFixture
{
protected:
    // The base constructor has already set the default registry root, so forgetting the kept
    // answer here makes the next check use it. The pointer is emptied so that a failed start
    // cannot seem to have handed something on, and the data folder is created because the tests
    // write to and list it.
    InspUnitConfigTest() : clock(0.0, kUpgradeTime), useClock(clock)
    {
        ResetRegistryRootCheckForTesting();
        SetConfigPointer({});
        fs::create_directories(Data());
    }
    // Lets go of the document before the temporary drive is removed with the base class, and
    // leaves no kept answer for the next test.
    ~InspUnitConfigTest() override
    {
        SetConfigPointer({});
        ResetRegistryRootCheckForTesting();
    }

    // Imports the file name as registry text. The root must end in a backslash, because QMSeries
    // is appended directly.
    static void RegisterFile(const std::string& root, const std::string& fileName)
    {
        // Backslashes are doubled inside a quoted value of this format: c:\zqx is written as
        // c:\\zqx and read back with single ones.
        std::string escaped;
        for (char c : fileName)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        ASSERT_EQ(kyv::registry::ImportText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\" + root +
                                            "QMSeries]\n"
                                            "\"ConfigFilePirra\"=\"" +
                                            escaped + "\"\n"),
                  kyv::registry::Result{});
    }

    fs::path Data() const { return temp.DriveC() / "zqx" / "data"; }
    fs::path ConfigFile() const { return Data() / "InspUnitConfig.xml"; }
    std::vector<std::string> DataFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Data()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order. After sorting, InspUnitConfig.xml comes before
        // its backups, since a dot sorts before an underscore.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Has to be declared before useClock, which is built from it and must be destroyed first.
    kyv::timing::TestClock clock;
    kyv::timing::ScopedClock useClock;
};

TEST_F(InspUnitConfigTest, AnOlderFileIsUpgradedOnceWithOneDatedBackup)
{
    // The registered name and ConfigFile() have to mean the same file: one is the Windows-style
    // name, the other its place on the temporary drive.
    RegisterFile("SOFTWARE\\Kyvora\\", "c:\\zqx\\data\\InspUnitConfig.xml");
    TempDrives::WriteFile(ConfigFile(), kOlderFile);

    ASSERT_TRUE(InitialiseConfigFile(nullptr));
    // The backup's name takes day, month, year, hour and minute without leading zeros: 14:05 on 3
    // February 2005 gives 3_2_2005_14_5.
    EXPECT_EQ(DataFiles(),
              (std::vector<std::string>{"InspUnitConfig.xml", "InspUnitConfig_3_2_2005_14_5.xml"}));
    // The backup holds the text from before the upgrade, byte for byte.
    EXPECT_EQ(TempDrives::ReadFile(Data() / "InspUnitConfig_3_2_2005_14_5.xml"), kOlderFile);

    ConfigSectionPtr config = GetConfigPointer();
    ASSERT_TRUE(config);
    struct Expected
    {
        const char* section;
        const char* name;
        const char* text;
    };
    // NominalLaserAngle was in the old file and keeps its 58; the other values were added.
    // DefectPriority and DepositInterpolation did not exist, so their sections were created as
    // well. Some added values differ from what the settings readers assume for a missing value:
    // LaserWidthTolerance is written as 65 but defaults to 60, and Bridging is written as 6 but
    // defaults to 0.
    for (const Expected& e : {
             Expected{"/Config/InspectionUnit", "UseCameraViewRepresentation", "false"},
             Expected{"/Config/InspectionUnit", "ApplyCamViewToROI", "false"},
             Expected{"/Config/InspectionUnit/Inspection/Calibration", "LaserSkewTolerance", "1"},
             Expected{"/Config/InspectionUnit/Inspection/Calibration", "LaserSkewModerateTolerance",
                      "3"},
             Expected{"/Config/InspectionUnit/Inspection/Calibration", "LaserWidthTolerance", "65"},
             Expected{"/Config/InspectionUnit/Inspection/Calibration", "NominalLaserAngle", "58"},
             Expected{"/Config/InspectionUnit/Acquisition/ImageSources/ImageSource", "Camera",
                      "CAMERA_A501K"},
             Expected{"/Config/InspectionUnit/Inspection", "UseScanCalibDataByDefault", "true"},
             Expected{"/Config/InspectionUnit/Inspection", "TransformX", "true"},
             Expected{"/Config/InspectionUnit/Inspection", "AllowOneTimeFidInspection", "false"},
             Expected{"/Config/InspectionUnit/Inspection/ImageProcessing", "FilterRectifiedImages",
                      "true"},
             Expected{"/Config/InspectionUnit/Inspection/DefectPriority", "ApplyDefectPriority",
                      "false"},
             Expected{"/Config/InspectionUnit/Inspection/DefectPriority", "Bridging", "6"},
             Expected{"/Config/InspectionUnit/Inspection/DepositInterpolation", "GapTolerancePixel",
                      "15"},
             Expected{"/Config/InspectionUnit/Inspection/DepositInterpolation",
                      "InterpolateInHeightRange", "true"},
         })
    {
        ConfigSectionPtr section = config->GetSection(e.section);
        ASSERT_TRUE(section) << e.section;
        EXPECT_EQ(section->GetStringValue(e.name), e.text) << e.section << " " << e.name;
    }
    // Only the first image source gets a camera.
    EXPECT_FALSE(config->GetSections(kImageSourceSections)[1]->HasValueElement("Camera"));

    // A second start a minute later changes nothing.
    const std::string upgraded = TempDrives::ReadFile(ConfigFile());
    // A minute later a new backup would be named with 14_6 and show up as a third file, instead of
    // overwriting the first one unnoticed.
    clock.Advance(std::chrono::minutes(1));
    ASSERT_TRUE(InitialiseConfigFile(nullptr));
    EXPECT_EQ(TempDrives::ReadFile(ConfigFile()), upgraded);
    EXPECT_EQ(DataFiles().size(), 2u);
}

// DefectPriority holds just Area and DepositInterpolation just ApplyInterpolation, yet the file is
// left alone: for these two the section's presence decides, not the values inside. The existing
// LaserWidthTolerance of 70 is not replaced either.
TEST_F(InspUnitConfigTest, ACurrentFileIsNeitherCopiedNorRewritten)
{
    RegisterFile("SOFTWARE\\Kyvora\\", "c:\\zqx\\data\\InspUnitConfig.xml");
    TempDrives::WriteFile(ConfigFile(), kCurrentFile);

    ASSERT_TRUE(InitialiseConfigFile(nullptr));
    EXPECT_EQ(TempDrives::ReadFile(ConfigFile()), kCurrentFile);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"InspUnitConfig.xml"});
    ConfigSectionPtr inspection =
        GetConfigPointer()->GetSection("/Config/InspectionUnit/Inspection");
    // The empty TransformX counts as present and still reads as the default.
    EXPECT_EQ(inspection->GetBoolValue("TransformX", false), false);
    // One match shows that no second TransformX was added beside the empty one.
    EXPECT_EQ(inspection->GetSections("TransformX").size(), 1u);
}

// Goes through the failures in the order the start-up step can meet them, from the missing
// registry value to the backup. Each setup builds on the one before, so the steps cannot be
// reordered freely.
TEST_F(InspUnitConfigTest, FailuresLeaveTheFileAsItWasAndHandNothingOn)
{
    const std::string file = "c:\\zqx\\data\\InspUnitConfig.xml";
    // No registry value.
    EXPECT_FALSE(InitialiseConfigFile(nullptr));

    RegisterFile("SOFTWARE\\Kyvora\\", file);
    // No file.
    EXPECT_FALSE(InitialiseConfigFile(nullptr));

    // A section the upgrade writes into is missing.
    const std::string noCalibration =
        "<Config><InspectionUnit><Inspection><ImageProcessing/></Inspection>"
        "<Acquisition><ImageSources><ImageSource/></ImageSources></Acquisition>"
        "</InspectionUnit></Config>";
    // The file has no Calibration section, which the upgrade does not create itself, so the step
    // fails and the file must stay as it was, without a partial upgrade.
    TempDrives::WriteFile(ConfigFile(), noCalibration);
    EXPECT_FALSE(InitialiseConfigFile(nullptr));
    EXPECT_EQ(TempDrives::ReadFile(ConfigFile()), noCalibration);

    // The backup cannot be written (its name is taken by a folder).
    TempDrives::WriteFile(ConfigFile(), kOlderFile);
    fs::create_directories(Data() / "InspUnitConfig_3_2_2005_14_5.xml");
    EXPECT_FALSE(InitialiseConfigFile(nullptr));
    // The backup comes before the rewrite: when it fails, the older file must still be there
    // unchanged.
    EXPECT_EQ(TempDrives::ReadFile(ConfigFile()), kOlderFile);
    // Still empty from the constructor, as none of the four attempts reached the point of handing
    // a document on.
    EXPECT_FALSE(GetConfigPointer());
}

// The registered name is relative here and is joined to the installation root:
// data\InspUnitConfig.xml becomes c:\zqx\data\InspUnitConfig.xml.
TEST_F(InspUnitConfigTest, UnderAnotherRegistryRootTheNameIsInsideTheInstallationFolder)
{
    SetRegistryRoot("SOFTWARE\\Elsewhere\\");
    // The first question after the fixture's reset fixes the answer, so the root has to be changed
    // before it.
    EXPECT_TRUE(IsNonDefaultRegistryRoot());
    RegisterFile("SOFTWARE\\Elsewhere\\", "data\\InspUnitConfig.xml");
    TempDrives::WriteFile(ConfigFile(), kCurrentFile);
    ASSERT_TRUE(InitialiseConfigFile(nullptr));
    EXPECT_TRUE(GetConfigPointer()->GetSection("/Config/InspectionUnit/Inspection/DefectPriority"));

    // The answer is kept for the life of the process.
    SetRegistryRoot("SOFTWARE\\Kyvora\\");
    // Still true although the default root is back; the answer changes only after the reset that
    // follows.
    EXPECT_TRUE(IsNonDefaultRegistryRoot());
    ResetRegistryRootCheckForTesting();
    EXPECT_FALSE(IsNonDefaultRegistryRoot());
}

// Works on names alone and touches no files, so it needs no fixture but has to set the
// installation root itself.
TEST(InspUnitConfigBackupName, FollowsTheFileNameOrTheInstallationFolder)
{
    SetInstallationRoot("d:\\insp\\");
    struct Case
    {
        const char* file;
        const char* expected;
    };
    // The name is cut at the first .xml, so c:\a.xml.old.xml gives c:\a plus the date. The search
    // minds case: config.XML has no match, and the name is then built in the data folder of the
    // installation root instead of beside the file.
    for (const Case& c : {
             Case{"c:\\zqx\\data\\InspUnitConfig.xml",
                  "c:\\zqx\\data\\InspUnitConfig_3_2_2005_14_5.xml"},
             Case{"c:\\a.xml.old.xml", "c:\\a_3_2_2005_14_5.xml"},
             Case{"c:\\zqx\\data\\config.XML", "d:\\insp\\data\\inspUnitConfig_3_2_2005_14_5.xml"},
         })
    {
        EXPECT_EQ(InspUnitConfigBackupName(c.file, kUpgradeTime), c.expected) << c.file;
    }
    // Puts back the root that ConfigFixture uses, since the setting is shared by the whole
    // process.
    SetInstallationRoot("c:\\zqx\\");
}

} // namespace
