#pragma once
// Helpers the plan generators' source files share.

#include "engine/frame/config/ConfigSection.h"

#include <cstdint>
#include <memory>
#include <string>

class AcquisitionMethod;
class AcquisitionPlan;
class AcquisitionPoint;
class BoardInfo;
class Channel;
class PasteScales;
class PlanAcquisitionControl;
class Sensor;
class PlanHeightCalibration;
struct PlanGeneratorSettings;

// The stem the generator's log lines carry.
inline constexpr char kPlanGeneratorStem[] = "QM72InspPlanGenerator";

// The older code's XY-table acceleration texts as numbers.
void ReadXyTableAccelerations(double& x, double& y);

// The squared distance of two positions, in floating point.
inline double SquaredDistance(double x1, double y1, double x2, double y2)
{
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

// The current panel's number as text ("07" gives "7"); the name itself when
// it is no number.
std::string CurrentPanelNumberText(const BoardInfo& board);
// The current panel's number; 0 when its name is no number.
int CurrentPanelNumber(const BoardInfo& board);
// "(x1,y1), (x2, y2)" as the extent log lines write it.
std::string ExtentText(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// "c:\temp\spi_plan_<panel>.xml" for the current panel.
std::string SavedPlanFileName(const BoardInfo& board);

// Appends the scan point and copies the ScanSampling settings into the plan.
void AppendScanPoint(AcquisitionPlan& plan, std::unique_ptr<AcquisitionPoint> point,
                     const PlanGeneratorSettings& settings);
// Each point's InspectionIndex becomes its index; the last one is marked.
void NumberPlanPoints(AcquisitionPlan& plan);
// The method's first channel, with the log lines of the lookups; null (the
// error logged) when the method, its channels or its first channel is
// missing.
const Channel* FindScanChannel(PlanAcquisitionControl& acquisitionControl,
                               const std::string& methodName, const char* stem,
                               const AcquisitionMethod*& method);
// The sensor's width in pixels with its log lines; 0 (the error logged)
// without a sensor or for a width of 0 or less.
int CheckedSensorWidth(const Channel& channel, const Sensor* sensor, const char* stem);
// The length of a scan line in whole microns with its log line; 0 (the
// error logged) when it is 0 or less.
int CheckedScanPixelSize(PasteScales& scales, const char* stem);
// Moves the scan's ends to its locations' top and bottom (converted to table
// coordinates) less and plus the border, shifted by `shift` microns, in the
// point's sense. False, unchanged, without locations.
bool FitScanEndsToLocations(AcquisitionPoint* point, bool extendedRoi, int border, double shift);

// Per-board values both generators read the same way (the section is valid).
// The laser window's bottom offset: the calibration's when it is fixed, else
// the file's with the calibration's as default; below 0 gives 250.
int ReadLaserBottomOffset(const ConfigSectionPtr& section, PlanHeightCalibration& calibration,
                          int current);
// SaveProfilePoints to ScanSpeed: the profile flags and guard (also into the
// plan), the laser-line difference, plan saving, static overlap and speed.
void ReadProfileAndSpeedValues(const ConfigSectionPtr& section, PlanGeneratorSettings& settings,
                               AcquisitionPlan& plan);
// Run-in and run-out of at most one scan line become two.
void RaiseRunInOut(PlanGeneratorSettings& settings);
// The ScanSampling group, when present.
void ReadScanSampling(const ConfigSectionPtr& section, PlanGeneratorSettings& settings);
