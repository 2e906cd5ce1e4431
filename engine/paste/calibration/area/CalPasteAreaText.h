#pragma once
// The text forms of the area and volume calibration: the data file
// "Paste_2D_Calibration_Data.txt" (read and written), its line of the
// machine's summary file and the report. Pure text in and out, so the reader
// can be tried on any input; CCalPasteArea applies what it returns.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CalPasteAreaFactors
{
    double area = 1.0;
    double volume = 1.0;
};

// One measurement of an area-calibration target: reference and measured
// area, volume and height, and a further value T.
struct CalPasteAreaRow
{
    std::string referenceDesignator;
    std::string typeName;
    double areaReference = 0.0;
    double areaMeasured = 0.0;
    double volumeReference = 0.0;
    double volumeMeasured = 0.0;
    double heightReference = 0.0;
    double heightMeasured = 0.0;
    double t = 0.0;
};

// The averages of one pin's rows.
struct CalPasteAreaPin
{
    std::string referenceDesignator;
    std::string typeName;
    double area = 0.0;
    double volume = 0.0;
    int rows = 0;
};

// Reads the factors of the first 100 lines: "a" sets both factors, "v" the
// volume factor; a factor that is not above 0 or not finite becomes 1.0
// after each line. A file the calibration cannot take (over 256 KiB) gives
// nothing and the reason in error.
std::optional<CalPasteAreaFactors> ParseCalPasteAreaFile(std::string_view text, std::string& error);

// A factor that is not above 0 or not finite becomes 1.0, each on its own.
CalPasteAreaFactors UsableCalPasteAreaFactors(const CalPasteAreaFactors& factors);

// The two title lines of the data file and the report.
std::string CalPasteAreaHeaderLines(const std::string& dateTime);
// The data file, of the usable factors.
std::string FormatCalPasteAreaFile(const CalPasteAreaFactors& factors, const std::string& dateTime);
std::string FormatCalPasteAreaSummaryLine(const CalPasteAreaFactors& factors,
                                          const std::string& dateTime);

struct CalPasteAreaReport
{
    std::string dateTime;
    std::vector<CalPasteAreaRow> rows;
    // Divided by their rows counts as their groups are written.
    std::vector<CalPasteAreaPin> pins;
    CalPasteAreaFactors factors;
    // Where the safe values went (the installation's data folder).
    std::string dataFolder;
};

// A factor the report flags: below 0 or not a number (0 is not flagged).
bool CalPasteAreaFactorBad(double factor);

// The report. Rows are grouped by the rows count of the first pin summary;
// after each group the current pin's averages follow. With bad factors both
// become 1.0 (in `report`) and the bad-area block closes the report. A run
// without rows says "no data".
std::string FormatCalPasteAreaReport(CalPasteAreaReport& report);
