#pragma once
// The configuration the paste measures read: the frame's records of the
// "Inspection" section and its "ImageProcessing" section, with the
// "ComputePeakHeight" and "DefectPriority" sections only where the file has
// them. The frame's readers supply the values (defaults for missing keys);
// Normalised applies the measures' own limits on top.

#include "engine/frame/config/InspUnitConfigSettings.h"

#include <optional>
#include <string>

struct PasteSettings : InspectionSettings, ImageProcessingSettings
{
    // Present only when the "ComputePeakHeight" section exists.
    std::optional<ComputePeakHeightSettings> computePeakHeight;
    // Present only when the "DefectPriority" section exists.
    std::optional<DefectPrioritySettings> defectPriority;

    // Applies the limits the measures put on the values: a reduction outside
    // 0-100 becomes 25, a mask-level mode other than "Histogram" or
    // "SortingMethod" becomes "SortingMethod", a reported height other than
    // "Mean", "Max" or "Median" becomes "Mean", peak percentages into 0-100
    // with the start not above the end.
    PasteSettings Normalised() const;
};

// The paste settings of the inspection-unit configuration (its root section;
// an empty pointer gives every default), read through the frame's readers and
// normalised.
PasteSettings ReadPasteSettings(const ConfigSectionPtr& config);

// The report setting's rule: only the exact text "1" enables it.
bool AbsoluteMeasurementsFromText(const std::string& value);
