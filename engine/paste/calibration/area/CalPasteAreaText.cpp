/*
 * Turns the area and volume calibration factors into text and back. The reader walks the records
 * that NextCalibrationRecord cuts from the text and makes the factors usable after each one; the
 * data file writer applies the same rule again before it formats. The report is built in one pass
 * over rows, pin sums and factors, and it changes its argument: pin sums become averages and bad
 * factors become 1.0, so the caller finds the replaced values in the structure afterwards.
 */
#include "engine/paste/calibration/area/CalPasteAreaText.h"

#include "engine/paste/calibration/files/CalPasteDataFile.h"
#include "engine/paste/calibration/files/CalibrationTextForm.h"
#include "engine/paste/calibration/files/TextNumbers.h"

#include <cmath>

namespace
{

// NaN already fails the comparison with 0; the finite test is there for positive infinity.
double UsableFactor(double factor)
{
    return (factor > 0.0 && std::isfinite(factor)) ? factor : 1.0;
}

std::string AreaLine(const std::string& text)
{
    return text + kCalPasteLineEnd;
}

std::string FactorLines(const CalPasteAreaFactors& f)
{
    return AreaLine("a " + CalibrationReal(f.area) + " ! Area Calibration Value") +
           AreaLine("v " + CalibrationReal(f.volume) + " ! Volume Calibration Value");
}

std::string RowLine(const CalPasteAreaRow& r)
{
    std::string line = "l " + r.referenceDesignator + "\t" + r.typeName + "\t" +
                       CalibrationReal(r.areaReference) + "\t" + CalibrationReal(r.areaMeasured);
    for (double value :
         {r.volumeReference, r.volumeMeasured, r.heightReference, r.heightMeasured, r.t,
          r.areaReference / r.areaMeasured, r.volumeReference / r.volumeMeasured,
          r.heightReference / r.heightMeasured})
        line += "\t   " + CalibrationReal(value);
    return AreaLine(line);
}

std::string BadAreaBlock(const std::string& dataFolder)
{
    return AreaLine("! ****************************************************") +
           AreaLine("! **************** BAD AREA CALIBRATION **************") +
           AreaLine("! ****************************************************") +
           AreaLine("! *******     Negative Calibration Value(s)    *******") +
           AreaLine("! *******     have been computed!              *******") +
           AreaLine("! *******     Safe values have been            *******") +
           AreaLine("! *******     written to calibration           *******") +
           AreaLine("! *******     file in " + dataFolder) +
           AreaLine("! ****************************************************");
}

} // namespace

// The order of the records matters, because "a" overwrites both factors: "a 1.2" then "v 0.9"
// gives area 1.2 and volume 0.9, while "v 0.9" then "a 1.2" gives 1.2 for both. A text without
// either record returns the defaults of 1.0.
std::optional<CalPasteAreaFactors> ParseCalPasteAreaFile(std::string_view text, std::string& error)
{
    if (!CalibrationTextFits(text, error))
        return std::nullopt;
    CalPasteAreaFactors factors;
    std::size_t linesRead = 0;
    CalibrationRecord record;
    while (NextCalibrationRecord(text, linesRead, record))
    {
        std::string_view rest = record.rest;
        const char letter = record.letter;
        // A value that does not read leaves its factor as it was.
        if (letter == 'a' || letter == 'v')
            if (const std::optional<double> value = ReadTextNumber<double>(rest))
            {
                if (letter == 'a')
                    factors.area = *value;
                factors.volume = *value;
            }
        // Done inside the loop, so an unusable value does not bring back an earlier good one: "v
        // 0.9" followed by "v -1" ends with volume 1.0.
        factors.area = UsableFactor(factors.area);
        factors.volume = UsableFactor(factors.volume);
    }
    return factors;
}

std::string CalPasteAreaHeaderLines(const std::string& dateTime)
{
    return AreaLine("! QM72 Area Calibration File Rev 1 " + dateTime) +
           AreaLine("! Laser: LaserID");
}

CalPasteAreaFactors UsableCalPasteAreaFactors(const CalPasteAreaFactors& factors)
{
    return {UsableFactor(factors.area), UsableFactor(factors.volume)};
}

std::string FormatCalPasteAreaFile(const CalPasteAreaFactors& factors, const std::string& dateTime)
{
    return CalPasteAreaHeaderLines(dateTime) + FactorLines(UsableCalPasteAreaFactors(factors));
}

// The "AV" field sets this line apart from the height calibration's summary line, which has the
// date there. The factors are written as given, without UsableFactor.
std::string FormatCalPasteAreaSummaryLine(const CalPasteAreaFactors& factors,
                                          const std::string& dateTime)
{
    return "c,AV," + dateTime + "," + CalibrationReal(factors.area) + "," +
           CalibrationReal(factors.volume) + kCalPasteLineEnd;
}

// Narrower than the test in UsableFactor: 0 and positive infinity are replaced there but not
// flagged here.
bool CalPasteAreaFactorBad(double factor)
{
    return factor < 0.0 || std::isnan(factor);
}

std::string FormatCalPasteAreaReport(CalPasteAreaReport& r)
{
    std::string text = CalPasteAreaHeaderLines(r.dateTime);
    text += AreaLine("RefDes          Type                    Ar      Am         Vr              "
                     "Vm              Hr      Hm              T       (Ar/Am)         (Vr/Vm)  "
                     "       (Hr/Hm)");
    if (r.rows.empty())
        text += AreaLine("! no data: the calibration values are kept");
    // Groups of the first pin's rows count; a count below 1 groups nothing.
    const int group = r.pins.empty() ? 0 : r.pins.front().rows;
    // Index of the next pin to write; it advances once for each full group, independently of the
    // row index.
    std::size_t pin = 0;
    for (std::size_t i = 0; i < r.rows.size(); ++i)
    {
        text += RowLine(r.rows[i]);
        // With a group of 3 and 7 rows, pin averages follow rows 3 and 6, and row 7 stands alone
        // at the end. Groups beyond the last pin get no averages.
        if (group < 1 || (i + 1) % static_cast<std::size_t>(group) != 0 || pin >= r.pins.size())
            continue;
        CalPasteAreaPin& p = r.pins[pin++];
        // A pin without rows keeps its sums, which avoids a division by zero. The division is
        // stored in the report, so formatting the same report twice would divide twice.
        if (p.rows > 0)
        {
            p.area /= p.rows;
            p.volume /= p.rows;
        }
        text += AreaLine("A " + CalibrationReal(p.area) + " ! Area Calibration Value for Pin " +
                         p.referenceDesignator);
        text += AreaLine("V " + CalibrationReal(p.volume) + " ! Volume Calibration Value for Pin " +
                         p.referenceDesignator);
    }
    // Written before the check below, so the report shows the factors as computed, even when they
    // are then replaced.
    text += FactorLines(r.factors);
    if (CalPasteAreaFactorBad(r.factors.area) || CalPasteAreaFactorBad(r.factors.volume))
    {
        r.factors = {};
        text += BadAreaBlock(r.dataFolder);
    }
    return text;
}
