#include "engine/paste/PasteSettings.h"

#include <algorithm>

PasteSettings PasteSettings::Normalised() const
{
    PasteSettings s = *this;
    if (s.bridgeBoxReductionPercent > 100 || s.bridgeBoxReductionPercent < 0)
        s.bridgeBoxReductionPercent = 25;
    if (s.maskLevelMode != "Histogram" && s.maskLevelMode != "SortingMethod")
        s.maskLevelMode = "SortingMethod";
    if (s.heightReported != "Mean" && s.heightReported != "Max" && s.heightReported != "Median")
        s.heightReported = "Mean";
    if (s.computePeakHeight)
    {
        PeakHeightSettings& p = *s.computePeakHeight;
        p.histogramStartRangePercent = std::clamp(p.histogramStartRangePercent, 0, 100);
        p.histogramEndRangePercent = std::clamp(p.histogramEndRangePercent, 0, 100);
        if (p.histogramStartRangePercent > p.histogramEndRangePercent)
            p.histogramStartRangePercent = p.histogramEndRangePercent;
    }
    return s;
}

bool AbsoluteMeasurementsFromText(const std::string& value)
{
    return value == "1";
}
