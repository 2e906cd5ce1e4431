/*
 * Turns configuration sections into plain settings structs. The section readers build a struct
 * with its defaults, return it untouched for an empty pointer, and otherwise pass its fields to
 * the Read overload that the field's type selects. A few settings get extra rules: modes checked
 * against a list, counts held in a range, subsections looked up relative to the given one. The
 * result is a copy with no tie to the section, so a later change of the configuration shows after
 * another call, not before.
 */
#include "engine/frame/config/InspUnitConfigSettings.h"

#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/registry/RootPaths.h"

#include <algorithm>

namespace
{

// Each reader starts from the defaults of its settings and replaces what the
// section holds; a missing or empty value keeps the default.
void Read(ConfigSection& section, const char* name, bool& value)
{
    // The current value goes in as the fallback, so it must be initialised before the call. Text
    // other than "true" or "1" is not a missing value: "yes" gives false even where the default is
    // true.
    value = section.GetBoolValue(name, value);
}

void Read(ConfigSection& section, const char* name, int& value)
{
    // The default covers missing and empty values, not unreadable ones: "abc" gives 0, and "12 mm"
    // gives 12.
    value = section.GetIntValue(name, value);
}

// Stays empty when the value is missing or empty (the read reports it).
void Read(ConfigSection& section, const char* name, std::optional<int>& value)
{
    // The 0 is a mere placeholder, since the number alone cannot tell a missing value from a
    // written "0". The error text decides: "0" in the file stores 0, a missing value stores
    // nothing. It must be checked right after the read, before the same thread reads another value
    // of this section.
    const int read = section.GetIntValue(name, 0);
    if (section.GetLastErrorText().empty())
        value = read;
}

// Applies to text values; the boolean and integer overloads offer no such choice.
enum class Reporting
{
    Quiet,
    Reported,
};

void Read(ConfigSection& section, const char* name, std::string& value,
          Reporting reporting = Reporting::Quiet)
{
    // An empty text counts as missing, so a file cannot blank out a default that is not empty.
    std::string text = section.GetStringValue(name, reporting == Reporting::Reported);
    if (!text.empty())
        value = std::move(text);
}

} // namespace

InspectionUnitSettings ReadInspectionUnitSettings(const ConfigSectionPtr& section)
{
    InspectionUnitSettings s;
    if (!section)
        return s;
    Read(*section, "Active", s.active);
    Read(*section, "ForcedHome", s.forcedHome);
    Read(*section, "UseCameraViewRepresentation", s.useCameraViewRepresentation);
    Read(*section, "ApplyCamViewToROI", s.applyCamViewToROI);
    Read(*section, "PadExtraPercentX", s.padExtraPercentX);
    Read(*section, "PadExtraPercentY", s.padExtraPercentY);
    Read(*section, "PadBorderX", s.padBorderX);
    Read(*section, "PadBorderY", s.padBorderY);
    Read(*section, "MaxSearchArea", s.maxSearchArea);
    Read(*section, "MinSearchArea", s.minSearchArea);
    Read(*section, "UseExtraImageDataForBridging", s.useExtraImageDataForBridging);
    return s;
}

// A missing path leaves the default in place here; the fallback file name is put in by
// InspectionUnitLogPath.
InspectionUnitLogSettings ReadInspectionUnitLogSettings(const ConfigSectionPtr& section)
{
    InspectionUnitLogSettings s;
    if (!section)
        return s;
    Read(*section, "Active", s.active);
    Read(*section, "Path", s.path, Reporting::Reported);
    return s;
}

// A configured path is used exactly as written. The root folder comes in just for the fallback,
// when the settings hold no path.
std::string InspectionUnitLogPath(const InspectionUnitLogSettings& settings)
{
    return settings.path.empty() ? MakeRootFolderPath("log\\InspectionUnit.log") : settings.path;
}

InspectionSettings ReadInspectionSettings(const ConfigSectionPtr& section)
{
    InspectionSettings s;
    if (!section)
        return s;
    Read(*section, "UseScanCalibDataByDefault", s.useScanCalibDataByDefault);
    Read(*section, "TransformX", s.transformX);
    Read(*section, "AllowOneTimeFidInspection", s.allowOneTimeFidInspection);
    Read(*section, "SaveDepositImage", s.saveDepositImage);
    Read(*section, "DrawInfoOnImage", s.drawInfoOnImage);
    Read(*section, "BridgeBoxReductionPercent", s.bridgeBoxReductionPercent);
    Read(*section, "MaskLevelCalculationMode", s.maskLevelCalculationMode);
    // Checked after the read, so the default passes through the same test. The comparison is
    // case-sensitive: "useaverage" matches none of the four names and becomes "UseDepositImage".
    const std::string& mode = s.maskLevelCalculationMode;
    if (mode != "UseBoardSurface" && mode != "UseDepositImage" && mode != "UseAverage" &&
        mode != "UseBoardSurfaceForBadMask")
        s.maskLevelCalculationMode = "UseDepositImage";
    // Missing and negative values both end as 0: the fallback -1 gives 0, -5 gives 0, and 20 stays
    // 20. The same holds for the next setting.
    s.inspectorSleep = std::max(0, section->GetIntValue("InspectorSleep", -1));
    s.sleepFrequency = std::max(0, section->GetIntValue("SleepFrequency", -1));
    // Compared as unsigned, so a negative count is above the limit.
    const auto errors = static_cast<unsigned>(section->GetIntValue("NumErrorsToDisplay", 100));
    // Keeps the count within 100 to 250: 50 gives 100, 180 stays, 400 gives 250. A value of -1
    // turns into the largest unsigned number and so gives 250, not 100.
    s.numErrorsToDisplay = static_cast<int>(std::clamp(errors, 100u, 250u));
    Read(*section, "DisplayType", s.displayType, Reporting::Reported);
    Read(*section, "OperatorCanViewImages", s.operatorCanViewImages);
    return s;
}

// Takes the values as read: no range or list of allowed names is applied here, so users of these
// settings get whatever the file holds.
ImageProcessingSettings ReadImageProcessingSettings(const ConfigSectionPtr& section)
{
    ImageProcessingSettings s;
    if (!section)
        return s;
    Read(*section, "PasteSegmentationType", s.pasteSegmentationType);
    Read(*section, "MaskLevelMode", s.maskLevelMode);
    Read(*section, "FineAdjustAlign", s.fineAdjustAlign);
    Read(*section, "HeightReported", s.heightReported, Reporting::Reported);
    Read(*section, "PercentOfNominalWidthForSearch", s.percentOfNominalWidthForSearch);
    Read(*section, "ApplyAreaCorrection", s.applyAreaCorrection);
    Read(*section, "SubPixelArea", s.subPixelArea);
    Read(*section, "SmoothImage", s.smoothImage);
    Read(*section, "ConvertToCameraView", s.convertToCameraView);
    Read(*section, "EnhanceContrastForDisplay", s.enhanceContrastForDisplay);
    Read(*section, "FilterRectifiedImages", s.filterRectifiedImages);
    Read(*section, "MaxPasteHeight", s.maxPasteHeight);
    Read(*section, "QFPRatioHorToVer", s.qfpRatioHorToVer);
    Read(*section, "ProcessOddAngles", s.processOddAngles);
    Read(*section, "EnableFalseBridgeFilter", s.enableFalseBridgeFilter);
    return s;
}

// Start and end of the range are read independently, so a file that gives one of them pairs it
// with the default of the other.
ComputePeakHeightSettings ReadComputePeakHeightSettings(const ConfigSectionPtr& section)
{
    ComputePeakHeightSettings s;
    if (!section)
        return s;
    Read(*section, "Active", s.active);
    Read(*section, "HistogramStartRangePercent", s.histogramStartRangePercent);
    Read(*section, "HistogramEndRangePercent", s.histogramEndRangePercent);
    return s;
}

// The tolerances are read whether or not interpolation is switched on; users must look at the
// switch themselves.
DepositInterpolationSettings ReadDepositInterpolationSettings(const ConfigSectionPtr& section)
{
    DepositInterpolationSettings s;
    if (!section)
        return s;
    Read(*section, "ApplyInterpolation", s.applyInterpolation);
    Read(*section, "InterpolateInHeightRange", s.interpolateInHeightRange);
    Read(*section, "GapTolerancePixel", s.gapTolerancePixel);
    Read(*section, "HeightToleranceMicron", s.heightToleranceMicron);
    return s;
}

// Each priority falls back separately, so a file that lists a few of them mixes its own numbers
// with the defaults of the rest.
DefectPrioritySettings ReadDefectPrioritySettings(const ConfigSectionPtr& section)
{
    DefectPrioritySettings s;
    if (!section)
        return s;
    Read(*section, "ApplyDefectPriority", s.applyDefectPriority);
    Read(*section, "Area", s.area);
    Read(*section, "OffsetX", s.offsetX);
    Read(*section, "OffsetY", s.offsetY);
    Read(*section, "Height", s.height);
    Read(*section, "Volume", s.volume);
    Read(*section, "Bridging", s.bridging);
    return s;
}

// Nominal values and their tolerances are separate settings; changing a nominal value in the file
// leaves its tolerance as it was.
CalibrationSettings ReadCalibrationSettings(const ConfigSectionPtr& section)
{
    CalibrationSettings s;
    if (!section)
        return s;
    Read(*section, "NominalLaserAngle", s.nominalLaserAngle);
    Read(*section, "LaserAngleTolerance", s.laserAngleTolerance);
    Read(*section, "NominalScanSenseYCorrection", s.nominalScanSenseYCorrection);
    Read(*section, "ScanSenseYCorrectionTolerance", s.scanSenseYCorrectionTolerance);
    Read(*section, "GreyToHeightRangeBy100", s.greyToHeightRangeBy100);
    Read(*section, "NumberOfInspections", s.numberOfInspections);
    Read(*section, "LaserSkewTolerance", s.laserSkewTolerance);
    Read(*section, "LaserSkewModerateTolerance", s.laserSkewModerateTolerance);
    Read(*section, "LaserWidthTolerance", s.laserWidthTolerance);
    return s;
}

InspectionPlanGeneratorSettings ReadInspectionPlanGeneratorSettings(const ConfigSectionPtr& section)
{
    InspectionPlanGeneratorSettings s;
    if (!section)
        return s;
    Read(*section, "ScanSpeed", s.scanSpeed);
    Read(*section, "PlanOptimisation", s.planOptimisation);
    Read(*section, "BiDirectional", s.biDirectional);
    Read(*section, "ScanWidthReductionLeft", s.scanWidthReductionLeft);
    Read(*section, "ScanWidthReductionRight", s.scanWidthReductionRight);
    Read(*section, "CADBorder", s.cadBorder);
    Read(*section, "ScanRunIn", s.scanRunIn);
    Read(*section, "ScanRunOut", s.scanRunOut);
    Read(*section, "DynamicOverlap", s.dynamicOverlap);
    // Looked up relative to the given section, so this works for whichever plan generator section
    // the caller passes.
    const ConfigSectionPtr profiling = section->GetSection("BoardProfiling");
    // Records that the subsection exists, which tells a missing one apart from one whose "Active"
    // is false. Without it the active flag keeps its default.
    s.boardProfilingSection = profiling && profiling->IsValid();
    if (s.boardProfilingSection)
        Read(*profiling, "Active", s.boardProfilingActive);
    return s;
}

// Reads a single list element; for several image sources the caller gets the elements with
// GetSections and calls this for each. A missing name is not reported and leaves the default.
ImageSourceSettings ReadImageSourceSettings(const ConfigSectionPtr& section)
{
    ImageSourceSettings s;
    if (!section)
        return s;
    Read(*section, "Name", s.name);
    Read(*section, "Active", s.active);
    Read(*section, "Camera", s.camera);
    Read(*section, "Width", s.width);
    Read(*section, "BufferLength", s.bufferLength);
    Read(*section, "BandYStart", s.bandYStart);
    Read(*section, "BandYEnd", s.bandYEnd);
    Read(*section, "LaserNominalY", s.laserNominalY);
    Read(*section, "SurfaceLength", s.surfaceLength);
    Read(*section, "SaveScan", s.saveScan);
    Read(*section, "ManualOverideIntAndROI", s.manualOverideIntAndROI);
    Read(*section, "NegateImageWithLUT", s.negateImageWithLUT);
    return s;
}

// Of the three texts, the two about the image source are read with reporting and the name is not,
// so a sensor without a name leaves no trace from that read.
SensorSettings ReadSensorSettings(const ConfigSectionPtr& section)
{
    SensorSettings s;
    if (!section)
        return s;
    Read(*section, "Name", s.name);
    Read(*section, "ImageSource", s.imageSource, Reporting::Reported);
    Read(*section, "ImageSourceMode", s.imageSourceMode, Reporting::Reported);
    Read(*section, "Width", s.width);
    Read(*section, "Height", s.height);
    return s;
}

// All four texts are read with reporting, so each one that is missing leaves an error trace and
// keeps its default.
ChannelSettings ReadChannelSettings(const ConfigSectionPtr& section)
{
    ChannelSettings s;
    if (!section)
        return s;
    Read(*section, "Name", s.name, Reporting::Reported);
    Read(*section, "Type", s.type, Reporting::Reported);
    Read(*section, "LightingScenario", s.lightingScenario, Reporting::Reported);
    Read(*section, "Sensor", s.sensor, Reporting::Reported);
    Read(*section, "StreamCount", s.streamCount);
    return s;
}

ReadyControlSettings ReadReadyControlSettings(const ConfigSectionPtr& section)
{
    ReadyControlSettings s;
    if (!section)
        return s;
    Read(*section, "DrawROI", s.drawROI);
    Read(*section, "DynamicAlign", s.dynamicAlign);
    Read(*section, "MaxWarpAngleDegBy100", s.maxWarpAngleDegBy100);
    Read(*section, "DynamicAlignMethod", s.dynamicAlignMethod);
    Read(*section, "MaskLevelPercentage", s.maskLevelPercentage);
    Read(*section, "UseLaserNominalSurface", s.useLaserNominalSurface);
    // Under a non-default registry root the file's value is ignored and the default stands, even
    // when the element is present.
    if (!IsNonDefaultRegistryRoot())
        Read(*section, "FindLaserNominalY", s.findLaserNominalY);
    // The flag tells users whether the subsection was there at all; without it the three values
    // below keep their defaults, which look the same as values written that way.
    if (ConfigSectionPtr imageSave = section->GetSection("ImageSave"))
    {
        s.imageSaveSection = true;
        Read(*imageSave, "Active", s.imageSaveActive);
        Read(*imageSave, "Path", s.imageSavePath);
        Read(*imageSave, "SaveRepNumberWithScan", s.saveRepNumberWithScan);
    }
    return s;
}

MotionControlSettings ReadMotionControlSettings(const ConfigSectionPtr& section)
{
    MotionControlSettings s;
    if (!section)
        return s;
    Read(*section, "Type", s.type);
    // No flag records whether this subsection exists, so a missing one cannot be told from one
    // that holds the default values.
    if (ConfigSectionPtr mei = section->GetSection("MEI"))
    {
        Read(*mei, "MotionStep", s.meiMotionStep);
        Read(*mei, "ZAxisHomePosition", s.meiZAxisHomePosition);
    }
    return s;
}

std::string ReadStrobeControlType(const ConfigSectionPtr& section)
{
    // Has no default of its own: an empty pointer, a missing value and an empty text all give an
    // empty string, without a report, and the caller must handle that case.
    return section ? section->GetStringValue("Type", false) : std::string();
}
