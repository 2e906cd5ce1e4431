#pragma once
// The arithmetic and texts the inspect-all reports share: rounding to two
// decimals (a half to the even neighbour), the sample standard deviation
// about the rounded mean, the percentage of a process width, the kinds of
// failed checks an error text names, the number texts of the cells, the
// cells of a CSV line and the proposed report file name.

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace gui::ResultsMath
{

double Round2(double value);

// Sample deviation (n - 1) about the mean rounded to two decimals; 0 for
// fewer than two values.
double StandardDeviation(const std::vector<double>& values);

// factor x deviation / width x 100; -1 for a width of 0.
double PercentOfTolerance(double factor, double deviation, std::int64_t width);

// The ten kinds, in counter order: "<Height", ">Height", "<Area", ">Area",
// "<Volume", ">Volume", "<XOffset", ">XOffset", "<YOffset", ">YOffset".
inline constexpr int kErrorKinds = 10;
// How often an error text names each kind: "0" and an empty text name none;
// otherwise the text without its outer blanks is split at every "." and
// each piece compared exactly.
std::array<int, kErrorKinds> ErrorKindCounts(const QString& errors);

// A real number in its shortest form (up to 15 digits) with the regional
// decimal separator and no thousands separator.
QString RegionalNumber(double value);

// One CSV cell: a text holding a comma, a quote or a line break is quoted,
// its quotes doubled.
QString CsvField(const QString& text);

// "<board> Inspect All Report dd-mm-yyyy hhmmss", the board name without
// control characters and path separators.
QString ReportFileName(const QString& boardName, const QDateTime& now);

} // namespace gui::ResultsMath
