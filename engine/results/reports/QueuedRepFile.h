#pragma once
// A board report in absolute units: the .rep writer's report written a
// second time with areas, volumes and lengths converted from square and
// cubic microns and microns (type 1, metric: rounded) or into square mils,
// cubic mils and mils (type 2, imperial), into the folder "abs" beside the
// report.

#include "engine/results/ResultRecord.h"

#include <string>
#include <vector>

// The unit conversions of the absolute types (any type other than 1 or 2
// gives 0).
double AbsoluteArea(double squareMicrons, int type);
double AbsoluteVolume(double cubicMicrons, int type);
double AbsoluteLength(double microns, int type);

// "rep/zqx001.rep" -> the rooted "rep\abs\zqx001.rep" below the
// installation: "abs" goes before the file name's "zqx" (before the file
// name when it has none).
std::string AbsoluteReportName(const std::string& reportName);

class QueuedRepFile
{
public:
    QueuedRepFile(std::string reportName, std::string header, std::string footer,
                  std::vector<ResultRecord> records);

    // Reads "AbsoluteMeasurements" and "AbsoluteType" and writes the file
    // (temp-then-rename); false when it cannot be written or absolute units
    // are off (the report itself is never written over).
    bool Write() const;
    // The same with the settings given.
    bool Write(bool absolute, int type) const;
    // The file's text.
    std::string Text(bool absolute, int type) const;

private:
    std::string reportName_;
    std::string header_;
    std::string footer_;
    std::vector<ResultRecord> records_;
};
