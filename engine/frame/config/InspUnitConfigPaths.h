/*
 * Gives the section paths that callers pass to GetSection and GetSections. Each one starts at the
 * document element, so it resolves the same from whichever section of that file the lookup starts.
 * Parents are spelled out again in each constant, so renaming an element in the file means
 * changing its own path and those below it.
 */
#pragma once
// Section paths of the inspection-unit configuration file
// (data\InspUnitConfig.xml, document element "Config").

inline constexpr const char* kInspUnitSection = "/Config/InspectionUnit";
inline constexpr const char* kInspUnitLogSection = "/Config/InspectionUnit/Log";
inline constexpr const char* kInspectionSection = "/Config/InspectionUnit/Inspection";
inline constexpr const char* kImageProcessingSection =
    "/Config/InspectionUnit/Inspection/ImageProcessing";
// Sits one level below image processing, so it cannot be found when that parent is missing.
inline constexpr const char* kComputePeakHeightSection =
    "/Config/InspectionUnit/Inspection/ImageProcessing/ComputePeakHeight";
inline constexpr const char* kDepositInterpolationSection =
    "/Config/InspectionUnit/Inspection/DepositInterpolation";
inline constexpr const char* kDefectPrioritySection =
    "/Config/InspectionUnit/Inspection/DefectPriority";
inline constexpr const char* kCalibrationSection = "/Config/InspectionUnit/Inspection/Calibration";
inline constexpr const char* kPICorrectionSection =
    "/Config/InspectionUnit/Inspection/Calibration/PICorrection";
// A sibling of Inspection, not a child of it.
inline constexpr const char* kPlanGeneratorSection =
    "/Config/InspectionUnit/InspectionPlanGenerator";
// ReadInspectionPlanGeneratorSettings reaches this element by the relative step "BoardProfiling",
// so a rename must cover both.
inline constexpr const char* kBoardProfilingSection =
    "/Config/InspectionUnit/InspectionPlanGenerator/BoardProfiling";
// Lists: GetSections gives every element; GetSection the first one.
inline constexpr const char* kImageSourceSections =
    "/Config/InspectionUnit/Acquisition/ImageSources/ImageSource";
inline constexpr const char* kSensorSections = "/Config/InspectionUnit/Acquisition/Sensors/Sensor";
inline constexpr const char* kChannelSections =
    "/Config/InspectionUnit/Acquisition/Channels/Channel";
inline constexpr const char* kMethodSections = "/Config/InspectionUnit/Acquisition/Methods/Method";
inline constexpr const char* kReadyControlSection =
    "/Config/InspectionUnit/Acquisition/ReadyControl";
// ReadReadyControlSettings also reaches this one, by the relative step "ImageSave".
inline constexpr const char* kImageSaveSection =
    "/Config/InspectionUnit/Acquisition/ReadyControl/ImageSave";
inline constexpr const char* kMotionControlSection =
    "/Config/InspectionUnit/Acquisition/MotionControl";
inline constexpr const char* kStrobeControlSection =
    "/Config/InspectionUnit/Acquisition/StrobeControl";
