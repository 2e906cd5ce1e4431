/*
 * Presents the reports of the calibration modes as advice for the operator and as a framed table
 * on a display. The advice gathers the faults of all reports, and the message adds the manual
 * reference only when there is advice. The table goes frame first, then titles, then one row per
 * mode, and ends with a refresh. Rows expect the frame colour to be set and leave it set.
 */
#include "engine/inspection/unit/reports/CalibrationPlateTable.h"

#include "engine/image/display/BaseDisplay.h"

namespace
{

// Paired by index with the reports, so their order must match.
constexpr const char* kModeNames[] = {"OFF", "SCAN", "ROI"};

constexpr int kFrameColour = 7;
constexpr int kBadColour = 1;
constexpr int kGoodColour = 2;
constexpr int kRowSpacing = 50;
constexpr int kSecondTextOffset = 20;

// Adds before cutting off the fraction: At(100, -7.5) is 92, where a truncated offset would give
// 93.
int At(int base, double scaledOffset)
{
    return static_cast<int>(base + scaledOffset);
}

void DrawModeRow(CBaseDisplay& display, const CalibrationModeReport& report, const char* modeName,
                 const CalibrationTableLayout& layout, int y)
{
    display.DrawText(layout.x + layout.column1 + 25, y, modeName);
    // The comparison is exact, leading blank included; any other status gets the good colour.
    display.SetColour(report.status == " BAD" ? kBadColour : kGoodColour);
    display.DrawText(layout.x + layout.column2, y, report.status.c_str());
    // Restored here so that the fail texts and the next row's mode name do not take the status
    // colour.
    display.SetColour(kFrameColour);
    const int x = layout.x + layout.column3;
    // A lone text takes the row's own line, whichever of the two it is. With both, the second goes
    // 20 lower, inside the row spacing of 50.
    if (report.failText1.empty())
    {
        display.DrawText(x, y, report.failText2.c_str());
    }
    else if (report.failText2.empty())
    {
        display.DrawText(x, y, report.failText1.c_str());
    }
    else
    {
        display.DrawText(x, y, report.failText1.c_str());
        display.DrawText(x, y + kSecondTextOffset, report.failText2.c_str());
    }
}

} // namespace

std::string CalibrationPlateAdvice(const CalibrationModeReports& reports)
{
    bool laser = false;
    bool plate = false;
    // One faulty mode is enough, and each piece of advice appears once however many modes report
    // it.
    for (const CalibrationModeReport& report : reports)
    {
        laser = laser || report.laserFault;
        plate = plate || report.plateFault;
    }
    std::string advice;
    if (laser)
        advice += "Check if the laser is within the WOI.\nCheck if the laser line is parallel.\n";
    if (plate)
        advice += "Ensure that the calibration plate is clean.\n";
    return advice;
}

std::string CalibrationPlateMessage(const CalibrationModeReports& reports)
{
    const std::string advice = CalibrationPlateAdvice(reports);
    // Stays empty without a fault, so a caller can test the text to know whether there is anything
    // to show.
    if (advice.empty())
        return advice;
    return advice + "\n" +
           "For details troubleshooting, please refer to QM72 AOI Hardware Manual\n"
           "under QM72 Laser Setup and Calibration > Laser System Setup > Troubleshooting "
           "section";
}

void DrawCalibrationPlateTable(CBaseDisplay& display, const CalibrationModeReports& reports,
                               const CalibrationTableLayout& layout)
{
    // Scales only the frame and rule offsets; the text offsets and row spacing are fixed. At scale
    // 2 and layout.x 100, the left edge is 70.
    const double s = layout.scale;
    const int left = At(layout.x, -15 * s);
    const int top = At(layout.y, -10 * s);
    const int right = At(layout.x + layout.column3, 310 * s);
    const int bottom = At(layout.y + layout.extraHeight, 95 * s);
    display.SetColour(kFrameColour);
    display.DrawBox(left, top, right, bottom);
    // A second box one step outside thickens the frame, as the second line does for the rule.
    display.DrawBox(left - 1, top - 1, right + 1, bottom + 1);
    const int rule = At(layout.y + layout.titleRow, 35 * s);
    display.DrawLine(left, rule, right, rule);
    display.DrawLine(left, rule - 1, right, rule - 1);

    const int titleY = layout.y + layout.titleRow;
    display.DrawText(layout.x + layout.column1, titleY, "Insp Mode");
    display.DrawText(layout.x + layout.column2, titleY, "Status");
    display.DrawText(layout.x + layout.column3 + 30, titleY, "Fail Parameters");
    // With layout.y 100 and firstRow 80, the rows stand at 180, 230 and 280.
    for (int r = 0; r < 3; ++r)
        DrawModeRow(display, reports[r], kModeNames[r], layout,
                    layout.y + layout.firstRow + kRowSpacing * r);
    display.Refresh();
}
