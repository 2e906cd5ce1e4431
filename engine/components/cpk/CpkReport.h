#pragma once
// The placement analysis report cpk/<board>.rep, written from a saved .cpk
// file: the best and worst components by errors and by each capability
// figure, and the board's overall figures. The table has one row per CAD row
// and one more for the "MEAN" record of the whole board.

#include <string>
#include <vector>

struct CompResult
{
    std::string name;
    std::string type;
    std::string feeder;
    double xMean = 0, xSigma = 0, yMean = 0, ySigma = 0;
    double xCp = 0, xK = 0, xCpK = 0, yCp = 0, yK = 0, yCpK = 0;
    int total = 0, missing = 0, offset = 0, skew = 0, polarity = 0;
};

// What generate_data_array read: the components (at most `capacity`), the
// "MEAN" record and the board count of the header.
struct CpkReportData
{
    std::vector<CompResult> components;
    CompResult mean;
    long long samples = 0;
    int boards = 0;
};

// Reads the .cpk lines into data (names looked up for their feeder and
// type); -1 with fewer than two components, else 1.
int generate_data_array(const std::vector<std::string>& lines, int capacity, int flags,
                        CpkReportData& data);

// The report text for n best and worst components (n held to the count);
// label kind 1 or less labels by name, 2 by feeder, others by type; `date`
// is the header's date text.
std::string format_cpk_report(const CpkReportData& data, const std::string& board, int n,
                              int labelKind, int flags, const std::string& date);

// The report of "cpk/<name>.cpk" into "cpk/<name>.rep"; 0, or -1 when none
// was written.
int cpkstat(const std::string& name, int n, int flags, int labelKind);

// The CpK test: the board map of mode 0, the records saved and the report of
// the n best and worst components.
int run_cpk_test(int n);

// The board map coloured by one display mode (0-9); fresh clears the
// display first, else only the graphics list.
void disp_cpk(int mode, int fresh);
// The band class (-2 .. 2) of a value against a mode's thresholds, and its
// display colour.
int cpk_band_class(double value, int lower, int upper);
int cpk_band_colour(int bandClass);
