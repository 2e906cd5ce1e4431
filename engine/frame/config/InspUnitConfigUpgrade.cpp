/*
 * Adds missing settings to a configuration document in memory and makes up the dated name for its
 * backup. The upgrade is driven by tables: first every required section is looked up, then single
 * values are added to sections that exist, then whole sections are added below Inspection. Because
 * the check comes first, a document is either left untouched or gets all the additions. Saving the
 * document is left to the caller, who is told whether anything changed.
 */
#include "engine/frame/config/InspUnitConfigUpgrade.h"

#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/registry/RootPaths.h"

#include <ctime>
#include <string>
#include <vector>

namespace
{

// One value to add when its element is missing. The text need not equal the reader's default:
// LaserWidthTolerance is added as 65, while a reader that finds no value uses 60, so adding a row
// can change behaviour.
struct UpgradeValue
{
    const char* section;
    const char* name;
    const char* text;
};

// In the order they are checked.
const UpgradeValue kUpgradeValues[] = {
    {kInspUnitSection, "UseCameraViewRepresentation", "false"},
    {kInspUnitSection, "ApplyCamViewToROI", "false"},
    {kCalibrationSection, "LaserSkewTolerance", "1"},
    {kCalibrationSection, "LaserSkewModerateTolerance", "3"},
    {kCalibrationSection, "LaserWidthTolerance", "65"},
    {kImageSourceSections, "Camera", "CAMERA_A501K"},
    {kInspectionSection, "UseScanCalibDataByDefault", "true"},
    {kInspectionSection, "TransformX", "true"},
    {kInspectionSection, "AllowOneTimeFidInspection", "false"},
    {kImageProcessingSection, "FilterRectifiedImages", "true"},
};

struct NamedText
{
    const char* name;
    const char* text;
};

struct UpgradeSection
{
    const char* name; // below /Config/InspectionUnit/Inspection
    std::vector<NamedText> values;
};

const UpgradeSection kUpgradeSections[] = {
    {"DefectPriority",
     {{"ApplyDefectPriority", "false"},
      {"Area", "1"},
      {"OffsetX", "2"},
      {"OffsetY", "3"},
      {"Height", "4"},
      {"Volume", "5"},
      {"Bridging", "6"}}},
    {"DepositInterpolation",
     {{"ApplyInterpolation", "false"},
      {"GapTolerancePixel", "15"},
      {"HeightToleranceMicron", "50"},
      {"InterpolateInHeightRange", "true"}}},
};

// Must list each section that kUpgradeValues names, since the loop over that table uses the
// section pointer without testing it.
const char* const kRequiredSections[] = {
    kInspUnitSection,        kInspectionSection,   kCalibrationSection,
    kImageProcessingSection, kImageSourceSections,
};

} // namespace

ConfigUpgradeOutcome UpgradeInspUnitConfig(ConfigSection& root)
{
    ConfigUpgradeOutcome outcome;
    for (const char* path : kRequiredSections)
    {
        if (!root.GetSection(path))
        {
            outcome.result = ConfigUpgradeResult::SectionMissing;
            outcome.missingSection = path;
            return outcome;
        }
    }

    bool changed = false;
    for (const UpgradeValue& value : kUpgradeValues)
    {
        ConfigSectionPtr section = root.GetSection(value.section);
        if (!section->HasValueElement(value.name))
        {
            section->AddValue(value.name, value.text);
            changed = true;
        }
    }

    ConfigSectionPtr inspection = root.GetSection(kInspectionSection);
    for (const UpgradeSection& wanted : kUpgradeSections)
    {
        // A section that exists is skipped whole, so one holding only some of the wanted values is
        // not filled up.
        if (inspection->GetSection(wanted.name))
            continue;
        inspection->AddElement(wanted.name);
        ConfigSectionPtr added = inspection->GetSection(wanted.name);
        for (const NamedText& value : wanted.values)
            added->AddValue(value.name, value.text);
        changed = true;
    }

    outcome.result = changed ? ConfigUpgradeResult::Changed : ConfigUpgradeResult::Unchanged;
    return outcome;
}

// With day 5, tm_mon 0, tm_year 100, hour 7 and minute 9, "unit.xml" becomes
// "unit_5_1_2000_7_9.xml". Two calls within the same minute give the same name.
std::string InspUnitConfigBackupName(const std::string& fileName, kyv::timing::WallTime when)
{
    const std::size_t extension = fileName.find(".xml");
    std::string name = extension != std::string::npos ? fileName.substr(0, extension) + "_"
                                                      : MakeRootedPath("data\\inspUnitConfig_");
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    name += std::to_string(utc.tm_mday) + "_" + std::to_string(utc.tm_mon + 1) + "_" +
            std::to_string(utc.tm_year + 1900) + "_" + std::to_string(utc.tm_hour) + "_" +
            std::to_string(utc.tm_min) + ".xml";
    return name;
}
