// The paste settings as read from an inspection-unit configuration file
// through the frame's readers.

#include "engine/frame/config/ConfigSection.h"
#include "engine/paste/PasteSettings.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Writes small XML documents to disk and reads them back, so the configuration loader and
// ReadPasteSettings are tested together. LoadConfig writes through the native path but hands the
// loader the drive-letter name. One test covers present sections with values that are out of range
// or out of order, the other the defaults.
ConfigSectionPtr LoadConfig(const std::string& name, const std::string& text)
{
    const std::string file = "c:\\paste\\" + name;
    const std::filesystem::path native = kyv::paths::ToNative(file);
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary) << text;
    return XMLConfig::Load(file);
}

} // namespace

TEST(PasteSettingsFile, MaxHeightAndPresentSectionsAreTaken)
{
    const PasteSettings s = ReadPasteSettings(LoadConfig(
        "max.xml", "<Config><InspectionUnit><Inspection>"
                   "<SaveDepositImage>true</SaveDepositImage>"
                   "<BridgeBoxReductionPercent>101</BridgeBoxReductionPercent>"
                   "<ImageProcessing><HeightReported>Max</HeightReported>"
                   "<MaskLevelMode>Histogram</MaskLevelMode><SubPixelArea>false</SubPixelArea>"
                   "<ComputePeakHeight><Active>true</Active>"
                   "<HistogramStartRangePercent>80</HistogramStartRangePercent>"
                   "<HistogramEndRangePercent>70</HistogramEndRangePercent></ComputePeakHeight>"
                   "</ImageProcessing>"
                   "<DefectPriority><ApplyDefectPriority>1</ApplyDefectPriority><Volume>2</Volume>"
                   "</DefectPriority></Inspection></InspectionUnit></Config>"));
    EXPECT_TRUE(s.saveDepositImage);
    // 101 is not cut down to 100; the setting goes back to 25, the default the other test shows.
    EXPECT_EQ(s.bridgeBoxReductionPercent, 25);
    EXPECT_EQ(s.heightReported, "Max");
    EXPECT_EQ(s.maskLevelMode, "Histogram");
    EXPECT_FALSE(s.subPixelArea);
    // ASSERT ends the test here when the section is absent, before the lines below dereference it.
    ASSERT_TRUE(s.computePeakHeight);
    EXPECT_TRUE(s.computePeakHeight->active);
    // The file has the start at 80 and the end at 70. The start is lowered to the end, so the
    // range is never reversed.
    EXPECT_EQ(s.computePeakHeight->histogramStartRangePercent, 70);
    EXPECT_EQ(s.computePeakHeight->histogramEndRangePercent, 70);
    ASSERT_TRUE(s.defectPriority);
    // The flag is written as 1 here and as true elsewhere; both are read as true.
    EXPECT_TRUE(s.defectPriority->applyDefectPriority);
    EXPECT_EQ(s.defectPriority->volume, 2);
    // Area is absent although its section is present, so it reads as 0.
    EXPECT_EQ(s.defectPriority->area, 0);
}

TEST(PasteSettingsFile, MissingSectionsLeaveTheDefaults)
{
    // A null section must give the same defaults as a file whose Inspection element is empty.
    for (const ConfigSectionPtr& config :
         {LoadConfig("bare.xml", "<Config><InspectionUnit><Inspection/></InspectionUnit></Config>"),
          ConfigSectionPtr()})
    {
        const PasteSettings s = ReadPasteSettings(config);
        EXPECT_EQ(s.heightReported, "Mean");
        EXPECT_EQ(s.maskLevelMode, "SortingMethod");
        EXPECT_EQ(s.bridgeBoxReductionPercent, 25);
        EXPECT_EQ(s.percentOfNominalWidthForSearch, 150);
        EXPECT_TRUE(s.applyAreaCorrection);
        EXPECT_TRUE(s.subPixelArea);
        // Absent sections stay empty instead of being filled with defaults, so code using them has
        // to test for them first.
        EXPECT_FALSE(s.computePeakHeight);
        EXPECT_FALSE(s.defectPriority);
    }
}
