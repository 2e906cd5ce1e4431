/*
 * Turns the unit's settings into a UnitConfiguration, replacing numbers outside their limits, and
 * separately finds the path of the unit's log. Subsections are looked up only when the section
 * itself is not null.
 */
#include "engine/inspection/unit/UnitConfiguration.h"

#include "engine/frame/config/InspUnitConfigSettings.h"

#include <algorithm>

namespace
{

int PadBorder(int value)
{
    // An outside value is dropped, not moved to the nearest limit: 1000 stays, 1001 and -1 both
    // give 0.
    return value < 0 || value > 1000 ? 0 : value;
}

} // namespace

UnitConfiguration ReadUnitConfiguration(const ConfigSectionPtr& section)
{
    const InspectionUnitSettings read = ReadInspectionUnitSettings(section);
    UnitConfiguration c;
    c.active = read.active;
    c.forcedHome = read.forcedHome;
    c.useCameraViewRepresentation = read.useCameraViewRepresentation;
    c.applyCamViewToROI = read.applyCamViewToROI;
    c.padExtraPercentX = std::max(0, read.padExtraPercentX);
    c.padExtraPercentY = std::max(0, read.padExtraPercentY);
    c.padBorderX = PadBorder(read.padBorderX);
    c.padBorderY = PadBorder(read.padBorderY);
    // Only negative values fall back to the default; a configured 0 is kept.
    c.maxSearchArea = read.maxSearchArea < 0 ? 300 : read.maxSearchArea;
    c.minSearchArea = read.minSearchArea < 0 ? 120 : read.minSearchArea;
    c.useExtraImageDataForBridging = read.useExtraImageDataForBridging;
    // The scan width reductions come from a nested section and are copied as read.
    const InspectionPlanGeneratorSettings generator = ReadInspectionPlanGeneratorSettings(
        section ? section->GetSection("InspectionPlanGenerator") : nullptr);
    c.scanWidthReductionLeft = generator.scanWidthReductionLeft;
    c.scanWidthReductionRight = generator.scanWidthReductionRight;
    return c;
}

std::optional<std::string> ActiveUnitLogPath(const ConfigSectionPtr& section)
{
    const ConfigSectionPtr log = section ? section->GetSection("Log") : nullptr;
    // A missing section, a missing "Log" and an inactive log all give the same empty result.
    if (!log)
        return std::nullopt;
    const InspectionUnitLogSettings settings = ReadInspectionUnitLogSettings(log);
    if (!settings.active)
        return std::nullopt;
    return InspectionUnitLogPath(settings);
}
