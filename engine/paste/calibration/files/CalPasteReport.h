#pragma once
// The text of the height calibration's report: the pins of the run with
// their height and grey sums, the H/G range, the calibration's records, and
// the blocks that say why safe values were written. Pure text; CCalPaste
// decides the values and writes the file.

#include "engine/paste/calibration/files/CalPasteDataFile.h"

#include <string>
#include <vector>

struct CalPasteReportPin
{
    std::string referenceDesignator;
    std::string typeName;
    double heightSum = 0.0;
    double greySum = 0.0;
};

struct CalPasteReportValues
{
    std::string dateTime;
    std::string boardName;
    std::string codeRevision;
    std::vector<CalPasteReportPin> pins;
    double range = 0.0; // maximum - minimum H/G
    // The records as measured (before any fallback).
    CalPasteFileValues records;
    // "z" and "w" are reported only once the bottom offset was set.
    bool bottomOffsetSet = false;
    bool angleFailed = false;
    double minimumAngle = 0.0;
    double maximumAngle = 0.0;
    bool rangeFailed = false;
    double rangeLimit = 0.0;
    // Where the safe values went (the installation's data folder).
    std::string dataFolder;
};

std::string FormatCalPasteReport(const CalPasteReportValues& values);
