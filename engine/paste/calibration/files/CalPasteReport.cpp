/*
 * Builds the whole report as one string and leaves writing it to the caller. The parts come in a
 * fixed order: header lines, code revision, pin table, H/G range, record lines, then the failure
 * blocks. The flags in the values passed in choose the optional parts, so nothing here judges the
 * calibration. Both failure blocks share the same head and tail and differ only in the reason
 * between them.
 */
#include "engine/paste/calibration/files/CalPasteReport.h"

#include "engine/paste/calibration/files/CalibrationTextForm.h"

#include <cmath>

namespace
{

std::string ReportLine(const std::string& text)
{
    return text + kCalPasteLineEnd;
}

std::string BadCalibrationHead()
{
    return ReportLine("! *********************************************") +
           ReportLine("! ************** BAD CALIBRATION **************") +
           ReportLine("! *********************************************");
}

std::string SafeValuesTail(const std::string& dataFolder)
{
    return ReportLine("! *******     Safe values have been     *******") +
           ReportLine("! *******     written to calibration    *******") +
           ReportLine("! *******     file in " + dataFolder) +
           ReportLine("! *********************************************");
}

} // namespace

std::string FormatCalPasteReport(const CalPasteReportValues& v)
{
    std::string report = CalPasteHeaderLines(v.dateTime, v.boardName);
    report += ReportLine("! Code Revision: " + v.codeRevision);
    report += ReportLine("RefDes\tType\t                Height \tGrey\t   H/G");
    // A pin whose height and grey sums are both 0 divides 0 by 0; the result is not a number, and
    // CalibrationReal prints it as "--".
    for (const CalPasteReportPin& pin : v.pins)
        report += ReportLine("l " + pin.referenceDesignator + "\t" + pin.typeName + "\t" +
                             CalibrationReal(pin.heightSum) + "\t" + CalibrationReal(pin.greySum) +
                             "\t   " + CalibrationReal(pin.heightSum / pin.greySum));
    report += ReportLine("r " + CalibrationReal(v.range) +
                         " ! Grey to Height (H/G) range across all pins in microns per grey level");
    for (char letter : {'g', 't', 'y'})
        report += CalPasteRecordLine(letter, v.records);
    // When present, "z" and "w" stand between "y" and "m", so "m" closes the records either way.
    if (v.bottomOffsetSet)
        for (char letter : {'z', 'w'})
            report += CalPasteRecordLine(letter, v.records);
    report += CalPasteRecordLine('m', v.records);
    // The two failures are tested independently: a run that fails both gets two complete blocks,
    // the angle first.
    if (v.angleFailed)
        report += BadCalibrationHead() +
                  ReportLine("! ******* Laser Angle is out of range   *******") +
                  ReportLine("! ******* Computed Laser Angle should   *******") +
                  ReportLine("! ******* be within the range: " + CalibrationReal(v.minimumAngle) +
                             " to " + CalibrationReal(v.maximumAngle) + " *******") +
                  SafeValuesTail(v.dataFolder);
    if (v.rangeFailed)
    {
        // The older report put one "0" after the range whenever the limit
        // has a whole tenth digit; kept, readers of the report know it.
        const double tenLimits = v.rangeLimit * 10;
        // The test looks at the limit, not at the range being printed. A limit of 0.5 gives 5, so
        // a range of 0.62 prints as 0.620; a limit of 0.25 gives 2.5 and adds nothing.
        const std::string extraZero = std::trunc(tenLimits) == tenLimits ? "0" : "";
        report += BadCalibrationHead() +
                  ReportLine("! ******* Range of H/G values across    *******") +
                  ReportLine("! ******* the pins is too large at " +
                             CalibrationTwoDecimals(v.range) + extraZero + ".*******") +
                  ReportLine("! ******* Should not be more than " +
                             CalibrationTwoDecimals(v.rangeLimit) + "   *******") +
                  SafeValuesTail(v.dataFolder);
    }
    return report;
}
