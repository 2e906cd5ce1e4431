/*
 * Builds the paste settings from the configuration's sections and brings values outside their
 * range or choice back to usable ones. Both ways out of ReadPasteSettings go through Normalised,
 * so callers get checked values even without a configuration.
 */
#include "engine/paste/PasteSettings.h"

#include "engine/frame/config/InspUnitConfigPaths.h"

#include <algorithm>

PasteSettings PasteSettings::Normalised() const
{
    // Works on a copy; the object itself is unchanged.
    PasteSettings s = *this;
    // 0 and 100 are kept, while 101 or -1 becomes 25.
    if (s.bridgeBoxReductionPercent > 100 || s.bridgeBoxReductionPercent < 0)
        s.bridgeBoxReductionPercent = 25;
    if (s.maskLevelMode != "Histogram" && s.maskLevelMode != "SortingMethod")
        s.maskLevelMode = "SortingMethod";
    if (s.heightReported != "Mean" && s.heightReported != "Max" && s.heightReported != "Median")
        s.heightReported = "Mean";
    if (s.computePeakHeight)
    {
        ComputePeakHeightSettings& p = *s.computePeakHeight;
        p.histogramStartRangePercent = std::clamp(p.histogramStartRangePercent, 0, 100);
        p.histogramEndRangePercent = std::clamp(p.histogramEndRangePercent, 0, 100);
        // Clamping comes first, then the order is repaired by lowering the start: 120 to 80
        // becomes 100 to 80, then 80 to 80.
        if (p.histogramStartRangePercent > p.histogramEndRangePercent)
            p.histogramStartRangePercent = p.histogramEndRangePercent;
    }
    return s;
}

PasteSettings ReadPasteSettings(const ConfigSectionPtr& config)
{
    PasteSettings s;
    if (!config)
        return s.Normalised();
    // The cast assigns only the base part, leaving the other settings alone.
    static_cast<InspectionSettings&>(s) =
        ReadInspectionSettings(config->GetSection(kInspectionSection));
    static_cast<ImageProcessingSettings&>(s) =
        ReadImageProcessingSettings(config->GetSection(kImageProcessingSection));
    if (ConfigSectionPtr peak = config->GetSection(kComputePeakHeightSection))
        s.computePeakHeight = ReadComputePeakHeightSettings(peak);
    if (ConfigSectionPtr priority = config->GetSection(kDefectPrioritySection))
        s.defectPriority = ReadDefectPrioritySettings(priority);
    return s.Normalised();
}

bool AbsoluteMeasurementsFromText(const std::string& value)
{
    return value == "1";
}
