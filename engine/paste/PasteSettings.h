#pragma once
// The configuration the paste measures read ("Inspection", its
// "ImageProcessing" and "DefectPriority" sections), filled by the caller with
// the defaults below standing for missing keys.

#include <optional>
#include <string>

struct PeakHeightSettings
{
    bool active = false;
    int histogramStartRangePercent = 60;
    int histogramEndRangePercent = 95;
};

struct DefectPrioritySettings
{
    bool applyDefectPriority = false;
    // Ranks (1 = most important; 0 or below: no position).
    int area = 0;
    int offsetX = 0;
    int offsetY = 0;
    int height = 0;
    int volume = 0;
    int bridging = 0;
};

struct PasteSettings
{
    bool saveDepositImage = false;
    bool drawInfoOnImage = false;
    int bridgeBoxReductionPercent = 25;
    std::string pasteSegmentationType; // "Labeler" selects 2
    std::string maskLevelMode = "SortingMethod";
    bool fineAdjustAlign = false;
    std::string heightReported = "Mean";
    int percentOfNominalWidthForSearch = 150;
    bool applyAreaCorrection = true;
    bool subPixelArea = true;
    // Present only when the "ComputePeakHeight" section exists.
    std::optional<PeakHeightSettings> computePeakHeight;
    // Present only when the "DefectPriority" section exists.
    std::optional<DefectPrioritySettings> defectPriority;

    // Applies the limits the measures put on the values: a reduction outside
    // 0-100 becomes 25, an unknown mask-level mode the default, an unknown
    // reported height "Mean", peak percentages into 0-100 with the start not
    // above the end.
    PasteSettings Normalised() const;
};

// The report setting's rule: only the exact text "1" enables it.
bool AbsoluteMeasurementsFromText(const std::string& value);
