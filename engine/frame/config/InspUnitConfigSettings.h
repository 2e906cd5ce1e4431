#pragma once
// The values of the inspection-unit configuration file, section by section,
// with the kinds and defaults their readers use: a value that is missing or
// empty takes the default given here. Each reader takes the section itself
// (an empty pointer gives every default) and applies the limits the format
// puts on its values. The section paths are in InspUnitConfigPaths.h.

#include "engine/frame/config/ConfigSection.h"

#include <optional>
#include <string>

// /Config/InspectionUnit
struct InspectionUnitSettings
{
    bool active = true; // false: no inspection unit is made
    bool forcedHome = false;
    bool useCameraViewRepresentation = false;
    bool applyCamViewToROI = false;
    int padExtraPercentX = -1;
    int padExtraPercentY = -1;
    int padBorderX = -1;
    int padBorderY = -1;
    int maxSearchArea = 300;
    int minSearchArea = 120;
    bool useExtraImageDataForBridging = false;
    bool operator==(const InspectionUnitSettings&) const = default;
};

// /Config/InspectionUnit/Log
struct InspectionUnitLogSettings
{
    bool active = false;
    std::string path; // "log\InspectionUnit.log" below the installation root folder when empty
    bool operator==(const InspectionUnitLogSettings&) const = default;
};

// /Config/InspectionUnit/Inspection
struct InspectionSettings
{
    bool useScanCalibDataByDefault = false;
    bool transformX = false;
    bool allowOneTimeFidInspection = false;
    bool saveDepositImage = false;
    bool drawInfoOnImage = false;
    int bridgeBoxReductionPercent = 25;
    // "UseBoardSurface", "UseDepositImage", "UseAverage" or
    // "UseBoardSurfaceForBadMask"; any other text counts as "UseDepositImage".
    std::string maskLevelCalculationMode = "UseDepositImage";
    int inspectorSleep = 0;       // a negative value counts as 0
    int sleepFrequency = 0;       // a negative value counts as 0
    int numErrorsToDisplay = 100; // kept within 100 to 250, compared as unsigned (-1 is 250)
    std::string displayType;      // "Images" or "Path"
    bool operatorCanViewImages = true;
    bool operator==(const InspectionSettings&) const = default;
};

// /Config/InspectionUnit/Inspection/ImageProcessing
struct ImageProcessingSettings
{
    std::string pasteSegmentationType; // "Labeler" is recognised
    std::string maskLevelMode;         // "Histogram" or "SortingMethod"
    bool fineAdjustAlign = false;
    // "Mean", "Max" or "Median"; kept as written: the paste settings, its
    // one reader, turn any other text into "Mean".
    std::string heightReported;
    int percentOfNominalWidthForSearch = 150;
    bool applyAreaCorrection = true;
    bool subPixelArea = true;
    bool smoothImage = true;
    bool convertToCameraView = false;
    bool enhanceContrastForDisplay = true;
    bool filterRectifiedImages = false;
    int maxPasteHeight = 600;
    int qfpRatioHorToVer = 3;
    bool processOddAngles = false;
    bool enableFalseBridgeFilter = false;
    bool operator==(const ImageProcessingSettings&) const = default;
};

// /Config/InspectionUnit/Inspection/ImageProcessing/ComputePeakHeight
struct ComputePeakHeightSettings
{
    bool active = false;
    int histogramStartRangePercent = 60;
    int histogramEndRangePercent = 95;
    bool operator==(const ComputePeakHeightSettings&) const = default;
};

// /Config/InspectionUnit/Inspection/DepositInterpolation
struct DepositInterpolationSettings
{
    bool applyInterpolation = false;
    bool interpolateInHeightRange = true;
    int gapTolerancePixel = 15;
    int heightToleranceMicron = 50;
    bool operator==(const DepositInterpolationSettings&) const = default;
};

// /Config/InspectionUnit/Inspection/DefectPriority: ranks of the defects.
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
    bool operator==(const DefectPrioritySettings&) const = default;
};

// /Config/InspectionUnit/Inspection/Calibration
struct CalibrationSettings
{
    int nominalLaserAngle = 60;
    int laserAngleTolerance = 1;
    int nominalScanSenseYCorrection = 4;
    int scanSenseYCorrectionTolerance = 4;
    int greyToHeightRangeBy100 = 50;
    int numberOfInspections = 1;
    int laserSkewTolerance = 1;
    int laserSkewModerateTolerance = 3;
    int laserWidthTolerance = 60;
    bool operator==(const CalibrationSettings&) const = default;
};

// /Config/InspectionUnit/InspectionPlanGenerator and its BoardProfiling.
// The plan generator takes a width reduction or border of 0 or less as none.
struct InspectionPlanGeneratorSettings
{
    int scanSpeed = -1;
    bool planOptimisation = false;
    bool biDirectional = true;
    int scanWidthReductionLeft = 0;
    int scanWidthReductionRight = 0;
    int cadBorder = -1;
    int scanRunIn = 20;
    int scanRunOut = 20;
    bool dynamicOverlap = true;
    bool boardProfilingSection = false; // the BoardProfiling section is there
    bool boardProfilingActive = true;   // its Active value
    bool operator==(const InspectionPlanGeneratorSettings&) const = default;
};

// One .../Acquisition/ImageSources/ImageSource.
struct ImageSourceSettings
{
    std::string name; // "Euresys" or "File"
    bool active = true;
    std::string camera;
    int width = -1;
    int bufferLength = -1;
    // The laser band of the camera's frame and the laser's nominal row in
    // it; when missing, the image source places them in the frame it has.
    std::optional<int> bandYStart;
    std::optional<int> bandYEnd;
    std::optional<int> laserNominalY;
    int surfaceLength = 1000;
    bool saveScan = false;
    bool manualOverideIntAndROI = false;
    bool negateImageWithLUT = false;
    bool operator==(const ImageSourceSettings&) const = default;
};

// One .../Acquisition/Sensors/Sensor.
struct SensorSettings
{
    std::string name;
    std::string imageSource;
    std::string imageSourceMode; // "2D" is recognised
    int width = 2352;
    int height = 1726;
    bool operator==(const SensorSettings&) const = default;
};

// One .../Acquisition/Channels/Channel.
struct ChannelSettings
{
    std::string name;
    std::string type; // "Frame" or "Scan"
    std::string lightingScenario;
    std::string sensor;
    int streamCount = -1;
    bool operator==(const ChannelSettings&) const = default;
};

// .../Acquisition/ReadyControl and its ImageSave.
struct ReadyControlSettings
{
    bool drawROI = false;
    bool dynamicAlign = true;
    int maxWarpAngleDegBy100 = 300;
    std::string dynamicAlignMethod; // "Histogram" or "SortingMethod"
    int maskLevelPercentage = 75;
    bool useLaserNominalSurface = true;
    bool findLaserNominalY = true; // read only under the standard registry root
    bool imageSaveSection = false; // the ImageSave section is there
    bool imageSaveActive = false;
    std::string imageSavePath;
    bool saveRepNumberWithScan = false;
    bool operator==(const ReadyControlSettings&) const = default;
};

// .../Acquisition/MotionControl: the controller type ("Dummy", "U500" or
// "MEI") and the values of its MEI section.
struct MotionControlSettings
{
    std::string type;
    int meiMotionStep = 2000;
    int meiZAxisHomePosition = 60000;
    bool operator==(const MotionControlSettings&) const = default;
};

InspectionUnitSettings ReadInspectionUnitSettings(const ConfigSectionPtr& section);
InspectionUnitLogSettings ReadInspectionUnitLogSettings(const ConfigSectionPtr& section);
InspectionSettings ReadInspectionSettings(const ConfigSectionPtr& section);
ImageProcessingSettings ReadImageProcessingSettings(const ConfigSectionPtr& section);
ComputePeakHeightSettings ReadComputePeakHeightSettings(const ConfigSectionPtr& section);
DepositInterpolationSettings ReadDepositInterpolationSettings(const ConfigSectionPtr& section);
DefectPrioritySettings ReadDefectPrioritySettings(const ConfigSectionPtr& section);
CalibrationSettings ReadCalibrationSettings(const ConfigSectionPtr& section);
InspectionPlanGeneratorSettings
ReadInspectionPlanGeneratorSettings(const ConfigSectionPtr& section);
ImageSourceSettings ReadImageSourceSettings(const ConfigSectionPtr& section);
SensorSettings ReadSensorSettings(const ConfigSectionPtr& section);
ChannelSettings ReadChannelSettings(const ConfigSectionPtr& section);
ReadyControlSettings ReadReadyControlSettings(const ConfigSectionPtr& section);
MotionControlSettings ReadMotionControlSettings(const ConfigSectionPtr& section);
// The strobe controller type of .../Acquisition/StrobeControl ("Dummy",
// "PSO" or "MEI").
std::string ReadStrobeControlType(const ConfigSectionPtr& section);

// The trace log file of an InspectionUnit/Log section: its path, or
// "log\InspectionUnit.log" below the installation root folder.
std::string InspectionUnitLogPath(const InspectionUnitLogSettings& settings);
