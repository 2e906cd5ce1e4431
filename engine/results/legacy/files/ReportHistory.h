#pragma once
// What the history graphs read of the last reports: how many reports to
// look back over, the name and label of each, a location's deposit in a
// board result file and, from a pyramid report ("rep/pyr<nnn>.txt"), a part
// number's average deposit and the stencil's mean offset and skew. Every
// reader checks that the file belongs to the board shown; a file that is
// missing, of another board or without the entry gives no values.

#include <optional>
#include <string>
#include <vector>

// The DWORD value "NumRepFilesForVisualiser" of the GUI settings: 0 .. 10,
// 5 when it is missing or larger.
int GetNumRepFilesForVisualiser();
// The report number `index` reports before the last written one (0: the
// last), wrapping below 1 to the top of the numbering.
int HistoryReportNumber(int index);
// "rep\zqx<nnn>.rep" under the installation root for that number.
std::string GetRepFileName(int index);
// The label of a history point: the report number, three digits at least.
std::string RepFileLabel(int index);

// Area and volume in tenths of a percent, height in micrometres.
struct ReportDeposit
{
    int area = 0;
    int height = 0;
    int volume = 0;
};
// Offsets as the pyramid report keeps them, skew in degrees.
struct StencilSkew
{
    double x = 0;
    double y = 0;
    double skew = 0;
};

// The location `refDes` in the board result file `path` of the board whose
// view file is `viewFileName`.
bool ReadRepFileDeposit(const std::string& path, const std::string& viewFileName,
                        const std::string& refDes, ReportDeposit& out);
// The averages of part number `partNumber` in the pyramid report `path`.
bool ReadPyrFileTypeAverage(const std::string& path, const std::string& viewFileName,
                            const std::string& partNumber, ReportDeposit& out);
// The stencil's offset and skew in the pyramid report `path`: the means of
// the board's overall offsets and rotation (its feeder record "All").
bool ReadPyrFileStencilSkew(const std::string& path, const std::string& viewFileName,
                            StencilSkew& out);

namespace kyv::results
{

// The same readers over texts already in memory.
std::optional<ReportDeposit> RepDepositOf(const std::string& text, const std::string& board,
                                          const std::string& refDes);
std::optional<ReportDeposit> PyrTypeAverageOf(const std::vector<std::string>& lines,
                                              const std::string& viewFileName,
                                              const std::string& partNumber);
std::optional<StencilSkew> PyrStencilSkewOf(const std::vector<std::string>& lines,
                                            const std::string& viewFileName);
// The pyramid report's lines, bounded as the readers read them.
std::vector<std::string> PyrLinesOf(const std::string& text);

} // namespace kyv::results
