#pragma once
// The report of a calibration-plate inspection: after the third calibration
// mode the operator gets advice on the laser and plate faults found, and
// the display shows a table of the three modes with their status and the
// parameters that failed.

#include <array>
#include <string>

class CBaseDisplay;

// What the 3-D calibration found in one calibration mode.
struct CalibrationModeReport
{
    std::string status; // " BAD" marks a failed mode
    std::string failText1;
    std::string failText2;
    bool plateFault = false;
    bool laserFault = false;
};

// Modes "OFF", "SCAN" and "ROI", in that order.
using CalibrationModeReports = std::array<CalibrationModeReport, 3>;

// The table's place on the display: its reference corner, the three column
// offsets, the title row offset, the first mode row's offset and the extra
// height; scale stretches the frame (not the rows).
struct CalibrationTableLayout
{
    int x = 120;
    int y = 45;
    int column1 = 15;
    int column2 = 145;
    int column3 = 235;
    int titleRow = 10;
    int firstRow = 70;
    int extraHeight = 130;
    double scale = 1.0;
};

// The laser lines when any mode found a laser fault, then the plate line
// when any found a plate fault; empty when none did.
std::string CalibrationPlateAdvice(const CalibrationModeReports& reports);

// The advice with the manual's troubleshooting reference, as the operator's
// message; empty when there is no advice.
std::string CalibrationPlateMessage(const CalibrationModeReports& reports);

// Draws the table and refreshes the display.
void DrawCalibrationPlateTable(CBaseDisplay& display, const CalibrationModeReports& reports,
                               const CalibrationTableLayout& layout);
