// Feeds one input as a panel log to the inspection unit's reader. Reading
// may not crash or hang; what it takes back is written again as key lines,
// which must read back to the same settings.

#include "engine/inspection/unit/reports/PanelLogFile.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// Reads the input as a panel log, writes the settings found as key lines and reads those back.
// Three of the settings are then compared between the two readings, and a difference aborts.
// Nothing is kept between inputs, as both streams and both results are local.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    const PanelLogSettings read = ReadPanelLog(input);
    // The two band values are optional, and a missing one is written as 0. After that a missing
    // value and a real 0 look alike in the text, so the band values cannot be held to an exact
    // match. The other settings are passed on as they were read.
    const PanelSetupLines lines{read.bandYStart.value_or(0),
                                read.bandYHeight.value_or(0),
                                read.scanRunIn,
                                read.scanRunOut,
                                read.cadBorder,
                                read.useExtraImageDataForBridging,
                                read.scanWidthReductionLeft,
                                read.scanWidthReductionRight};
    std::istringstream written(PanelSetupText(lines));
    const PanelLogSettings again = ReadPanelLog(written);
    // The comparison is exact, with no tolerance, so the written text has to carry enough digits
    // to give back the same value. A lost minus sign on zero goes unnoticed, because -0 equals 0.
    if (again.scanRunIn != read.scanRunIn || again.cadBorder != read.cadBorder ||
        again.scanWidthReductionRight != read.scanWidthReductionRight)
        std::abort();
    return 0;
}

// The keys end in a tab, a colon and a blank, so a number piece placed after one completes a
// setting. The values include 1e308, close to the largest double, as well as nan, inf and whole
// numbers at and beyond the 32-bit limits.
const std::vector<std::string>& FuzzPieces()
{
    static const std::vector<std::string> pieces = {"LaserNominalY\t: ",
                                                    "ReferencePlane\t: ",
                                                    "BandYStart\t: ",
                                                    "BandYHeight\t: ",
                                                    "ScanRunIn\t: ",
                                                    "ScanRunOut\t: ",
                                                    "CADBorder\t: ",
                                                    "UseExtraImageDataForBridging\t: ",
                                                    "ScanWidthReductionLeft\t: ",
                                                    "ScanWidthReductionRight\t: ",
                                                    "Trans         : ",
                                                    "0",
                                                    "-0",
                                                    "1e308",
                                                    "nan",
                                                    "inf",
                                                    "2147483647",
                                                    "-2147483648",
                                                    "99999999999",
                                                    " ",
                                                    "\t",
                                                    "\n",
                                                    "\r"};
    return pieces;
}
