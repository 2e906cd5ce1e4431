/*
 * Checks how sections of the unit's configuration become plain settings structures: which defaults
 * fill the gaps, which limits apply, and where a missing value stays visible as missing. A test
 * loads a short document, looks up a section by one of the path constants and passes it to the
 * matching reader. A lookup that finds nothing gives an empty pointer, and the readers tested with
 * one take it as a section without values. One value also depends on the registry root, so the
 * fixture resets the kept answer about it.
 */
#include "ConfigFixture.h"

#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigSettings.h"

#include <gtest/gtest.h>

using kyv::testing::ConfigFixture;

namespace
{

// Only the sections the start-up step needs.
const char kRequiredOnly[] =
    "<Config><InspectionUnit><Inspection><ImageProcessing/><Calibration/></Inspection>"
    "<Acquisition><ImageSources><ImageSource/></ImageSources></Acquisition>"
    "</InspectionUnit></Config>";

class InspUnitSettingsTest : public ConfigFixture
{
protected:
    // The answer about the registry root is kept for the process, so one left by an earlier test
    // is dropped before a reader asks for it.
    InspUnitSettingsTest() { ResetRegistryRootCheckForTesting(); }
    // One test switches to another root; putting the default back and dropping the answer keeps
    // that from reaching later tests.
    ~InspUnitSettingsTest() override
    {
        SetRegistryRoot("SOFTWARE\\Kyvora\\");
        ResetRegistryRootCheckForTesting();
    }
    // Writes to the same unit.xml on repeated calls, so a test that loads several texts depends on
    // the file being read again.
    ConfigSectionPtr Load(const std::string& text)
    {
        return XMLConfig::Load(WriteConfig("unit.xml", text));
    }
};

// The numbers here are the readers' own defaults, which count for files that never got the values.
// They are not always what the upgrade writes into an older file: transformX is false here, while
// the upgrade adds true.
TEST_F(InspUnitSettingsTest, AFileWithOnlyTheRequiredSectionsGivesEveryDefault)
{
    ConfigSectionPtr root = Load(kRequiredOnly);
    const InspectionUnitSettings unit =
        ReadInspectionUnitSettings(root->GetSection(kInspUnitSection));
    EXPECT_TRUE(unit.active);
    EXPECT_EQ(unit.maxSearchArea, 300);
    EXPECT_EQ(unit.minSearchArea, 120);
    EXPECT_EQ(unit.padBorderX, -1);

    const InspectionSettings inspection =
        ReadInspectionSettings(root->GetSection(kInspectionSection));
    EXPECT_FALSE(inspection.transformX);
    EXPECT_EQ(inspection.bridgeBoxReductionPercent, 25);
    EXPECT_EQ(inspection.maskLevelCalculationMode, "UseDepositImage");
    EXPECT_EQ(inspection.inspectorSleep, 0);
    EXPECT_EQ(inspection.numErrorsToDisplay, 100);
    EXPECT_TRUE(inspection.operatorCanViewImages);

    const ImageProcessingSettings processing =
        ReadImageProcessingSettings(root->GetSection(kImageProcessingSection));
    EXPECT_EQ(processing.percentOfNominalWidthForSearch, 150);
    EXPECT_EQ(processing.maxPasteHeight, 600);
    // ImageProcessing is present but has no children, so these results come from the reader and
    // not from the file.
    EXPECT_EQ(processing.qfpRatioHorToVer, 3);
    EXPECT_TRUE(processing.smoothImage);
    EXPECT_FALSE(processing.filterRectifiedImages);

    const CalibrationSettings calibration =
        ReadCalibrationSettings(root->GetSection(kCalibrationSection));
    EXPECT_EQ(calibration.nominalLaserAngle, 60);
    EXPECT_EQ(calibration.greyToHeightRangeBy100, 50);
    // The upgrade writes 65 for this value, so 60 applies just to a file that still lacks it.
    EXPECT_EQ(calibration.laserWidthTolerance, 60);

    const ImageSourceSettings source =
        ReadImageSourceSettings(root->GetSection(kImageSourceSections));
    EXPECT_TRUE(source.active);
    EXPECT_EQ(source.width, -1);

    // Sections that are missing give the same defaults as sections without values.
    EXPECT_EQ(ReadComputePeakHeightSettings(root->GetSection(kComputePeakHeightSection))
                  .histogramEndRangePercent,
              95);
    EXPECT_EQ(ReadDepositInterpolationSettings(root->GetSection(kDepositInterpolationSection))
                  .gapTolerancePixel,
              15);
    // The section is absent, so the reader gets an empty pointer and has to return its defaults
    // without using it. Bridging is then 0, not the 6 an upgraded file holds.
    EXPECT_EQ(ReadDefectPrioritySettings(root->GetSection(kDefectPrioritySection)).bridging, 0);
    const InspectionPlanGeneratorSettings plan =
        ReadInspectionPlanGeneratorSettings(root->GetSection(kPlanGeneratorSection));
    EXPECT_EQ(plan.scanRunIn, 20);
    EXPECT_TRUE(plan.biDirectional);
    EXPECT_TRUE(plan.boardProfilingActive);
    // Nothing below Sensor, Channel, ReadyControl or MotionControl is in the file, so the readers
    // that follow are also given empty pointers.
    const SensorSettings sensor = ReadSensorSettings(root->GetSection(kSensorSections));
    EXPECT_EQ(sensor.width, 2352);
    EXPECT_EQ(sensor.height, 1726);
    EXPECT_EQ(ReadChannelSettings(root->GetSection(kChannelSections)).streamCount, -1);
    const ReadyControlSettings ready =
        ReadReadyControlSettings(root->GetSection(kReadyControlSection));
    EXPECT_EQ(ready.maxWarpAngleDegBy100, 300);
    EXPECT_EQ(ready.maskLevelPercentage, 75);
    EXPECT_TRUE(ready.findLaserNominalY);
    const MotionControlSettings motion =
        ReadMotionControlSettings(root->GetSection(kMotionControlSection));
    EXPECT_EQ(motion.meiMotionStep, 2000);
    EXPECT_EQ(motion.meiZAxisHomePosition, 60000);
    // With no log section the path is put together from defaults alone, and it has no drive
    // letter.
    EXPECT_EQ(
        InspectionUnitLogPath(ReadInspectionUnitLogSettings(root->GetSection(kInspUnitLogSection))),
        "\\zqx\\log\\InspectionUnit.log");
}

// Shows the limits on both sides. The error count is held between 100 and 250: 20 becomes 100,
// 1000 becomes 250 and 180 stays. A value of -1 gives the upper limit 250 instead of being raised
// to 100. A negative or empty sleep gives 0, and a mode that is not known falls back to
// UseDepositImage.
TEST_F(InspUnitSettingsTest, InspectionValuesAreKeptWithinTheirLimits)
{
    struct Case
    {
        const char* errors;
        const char* sleep;
        const char* mode;
        int expectedErrors;
        int expectedSleep;
        const char* expectedMode;
    };
    for (const Case& c :
         {Case{"20", "-4", "UseAverage", 100, 0, "UseAverage"},
          Case{"1000", "7", "Bogus", 250, 7, "UseDepositImage"},
          Case{"180", "", "UseBoardSurfaceForBadMask", 180, 0, "UseBoardSurfaceForBadMask"},
          Case{"-1", "-5", "UseBoardSurface", 250, 0, "UseBoardSurface"}})
    {
        // The three values are set into one document per case, so a wrong result in one of them
        // does not hide the others.
        ConfigSectionPtr root =
            Load(std::string("<Config><InspectionUnit><Inspection><NumErrorsToDisplay>") +
                 c.errors + "</NumErrorsToDisplay><InspectorSleep>" + c.sleep +
                 "</InspectorSleep><MaskLevelCalculationMode>" + c.mode +
                 "</MaskLevelCalculationMode></Inspection></InspectionUnit></Config>");
        const InspectionSettings s = ReadInspectionSettings(root->GetSection(kInspectionSection));
        EXPECT_EQ(s.numErrorsToDisplay, c.expectedErrors) << c.errors;
        EXPECT_EQ(s.inspectorSleep, c.expectedSleep) << c.sleep;
        EXPECT_EQ(s.maskLevelCalculationMode, c.expectedMode) << c.mode;
    }
}

TEST_F(InspUnitSettingsTest, ListsAndNestedSectionsAreRead)
{
    ConfigSectionPtr root = Load(R"(<Config><InspectionUnit><Active>false</Active><Acquisition>
        <ImageSources><ImageSource><Name>File</Name><Active>0</Active></ImageSource>
                      <ImageSource><Name>Euresys</Name><Width>2048</Width></ImageSource></ImageSources>
        <ReadyControl><FindLaserNominalY>false</FindLaserNominalY><ImageSave><Active>true</Active><Path>c:\img</Path></ImageSave></ReadyControl>
        <MotionControl><Type>MEI</Type><MEI><MotionStep>500</MotionStep></MEI></MotionControl>
        <StrobeControl><Type>PSO</Type></StrobeControl>
        </Acquisition></InspectionUnit></Config>)");
    EXPECT_FALSE(ReadInspectionUnitSettings(root->GetSection(kInspUnitSection)).active);

    ConfigSectionList sources = root->GetSections(kImageSourceSections);
    ASSERT_EQ(sources.size(), 2u);
    // The first source says 0 and the unit above says false; both spellings switch a thing off.
    EXPECT_FALSE(ReadImageSourceSettings(sources[0]).active);
    EXPECT_EQ(ReadImageSourceSettings(sources[1]).name, "Euresys");
    EXPECT_EQ(ReadImageSourceSettings(sources[1]).width, 2048);

    const ReadyControlSettings ready =
        ReadReadyControlSettings(root->GetSection(kReadyControlSection));
    EXPECT_FALSE(ready.findLaserNominalY);
    EXPECT_TRUE(ready.imageSaveActive);
    // The raw string holds a single backslash, which is what the escaped literal here stands for.
    EXPECT_EQ(ready.imageSavePath, "c:\\img");

    const MotionControlSettings motion =
        ReadMotionControlSettings(root->GetSection(kMotionControlSection));
    EXPECT_EQ(motion.type, "MEI");
    EXPECT_EQ(motion.meiMotionStep, 500);
    // The MEI section gives MotionStep but no home position. A section that is partly filled keeps
    // its given 500 and takes the default 60000 for the rest.
    EXPECT_EQ(motion.meiZAxisHomePosition, 60000);
    EXPECT_EQ(ReadStrobeControlType(root->GetSection(kStrobeControlSection)), "PSO");

    // Under another registry root FindLaserNominalY is not read.
    SetRegistryRoot("SOFTWARE\\Elsewhere\\");
    // Without this the answer found under the default root would stay in use and the change of
    // root would have no effect.
    ResetRegistryRootCheckForTesting();
    // The file still says false, so true can come only from the default.
    EXPECT_TRUE(ReadReadyControlSettings(root->GetSection(kReadyControlSection)).findLaserNominalY);
}

// A default hides whether something was in the file. Where that matters, the settings carry a
// separate flag for the section or an optional value.
TEST_F(InspUnitSettingsTest, PresenceThatADefaultCannotShowIsReadAsSuch)
{
    struct Case
    {
        const char* generator;
        bool profilingSection;
        bool profilingActive;
    };
    // Without BoardProfiling and with an empty BoardProfiling the active value is true both times,
    // so just boardProfilingSection tells them apart. An Active of 0 switches profiling off while
    // the section still counts as present.
    for (const Case& c :
         {Case{"<ScanSpeed>5</ScanSpeed>", false, true}, Case{"<BoardProfiling/>", true, true},
          Case{"<BoardProfiling><Active>0</Active></BoardProfiling>", true, false}})
    {
        ConfigSectionPtr root =
            Load(std::string("<Config><InspectionUnit><InspectionPlanGenerator>") + c.generator +
                 "</InspectionPlanGenerator></InspectionUnit></Config>");
        const InspectionPlanGeneratorSettings plan =
            ReadInspectionPlanGeneratorSettings(root->GetSection(kPlanGeneratorSection));
        EXPECT_EQ(plan.boardProfilingSection, c.profilingSection) << c.generator;
        EXPECT_EQ(plan.boardProfilingActive, c.profilingActive) << c.generator;
    }

    // A band value the file leaves out stays empty (the source places it in
    // its frame); one it gives is taken whatever it is.
    ConfigSectionPtr root =
        Load("<Config><InspectionUnit><Acquisition><ImageSources><ImageSource><BandYStart>-1"
             "</BandYStart><BandYEnd></BandYEnd></ImageSource></ImageSources><ReadyControl/>"
             "</Acquisition></InspectionUnit></Config>");
    const ImageSourceSettings source =
        ReadImageSourceSettings(root->GetSection(kImageSourceSections));
    // Taken as given, although a negative start lies outside an image; the reader applies no limit
    // here.
    EXPECT_EQ(source.bandYStart, -1);
    // An element that is present but empty counts as left out, the same as laserNominalY, which
    // has no element at all. In surfaceLength a missing value becomes a plain 1000 instead.
    EXPECT_EQ(source.bandYEnd, std::nullopt);
    EXPECT_EQ(source.laserNominalY, std::nullopt);
    EXPECT_EQ(source.surfaceLength, 1000);
    // ReadyControl is present here but has no ImageSave child, and the flag is about that child.
    EXPECT_FALSE(ReadReadyControlSettings(root->GetSection(kReadyControlSection)).imageSaveSection);
}

} // namespace
