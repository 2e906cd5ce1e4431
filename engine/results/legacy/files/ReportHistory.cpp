/*
 * Finds past reports by number and takes single results out of them for the history graphs. The
 * numbering functions turn an index into a report number, name or label; the path readers load a
 * file and hand its text to the in-memory readers in kyv::results, which check that it belongs to
 * the wanted board before searching it. An absent result travels back as an empty optional, and
 * the path readers turn it into false and leave the caller's output as it was.
 */
#include "engine/results/legacy/files/ReportHistory.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/legacy/files/RepFile.h"
#include "engine/results/legacy/module/ResultFiles.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace kyv::results;

namespace
{

constexpr int kDefaultHistoryFiles = 5;
constexpr std::uint32_t kMostHistoryFiles = 10;
// Location lines a board result file may hold (the older board's row limit).
constexpr std::size_t kMostRepLines = 300000;
// A pyramid report holds at most one line per record slot, and a header.
constexpr std::size_t kMostPyrLines = 4096;
constexpr std::size_t kPyrLineRoom = 512;
constexpr std::uintmax_t kMostPyrBytes = 4u << 20;
// The words of a pyramid data line: tag, key and sixteen figures.
constexpr std::size_t kPyrDataWords = 18;
// Positions count from 0, with the tag at 0 and the key at 1. The highest, 16, lies within the 18
// words PyrDataLines asks for, which is why the readers index without a check.
constexpr std::size_t kMeanX = 2, kMeanY = 4, kMeanRotation = 6;
constexpr std::size_t kMeanHeight = 12, kMeanArea = 14, kMeanVolume = 16;
// The feeder record of the board's overall offsets and rotation: the
// stencil's.
constexpr const char* kWholeBoardFeeder = "All";

// The whole word has to be a number: "1.5" passes, while "1.5mm", an empty word, "inf" and "nan"
// give none.
std::optional<double> FiniteNumber(const std::string& word)
{
    const char* begin = word.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A mean figure as an int; none when it does not fit.
std::optional<int> WholeNumber(const std::string& word)
{
    // The range is tested before rounding, so the cast to int cannot overflow. Halves round away
    // from zero: 97.5 gives 98, -97.5 gives -98.
    const std::optional<double> value = FiniteNumber(word);
    if (!value || std::fabs(*value) > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(std::lround(*value));
}

// The board of a view file: its base name before the first '.'.
std::string BoardOfViewFile(const std::string& viewFileName)
{
    // "AB12.view.1" gives "AB12"; a name without a dot is kept whole.
    std::string name = base_name(viewFileName.c_str());
    return name.substr(0, name.find('.'));
}

// The data lines of a report whose "h1" line names the view file.
std::optional<std::vector<std::vector<std::string>>>
PyrDataLines(const std::vector<std::string>& lines, const std::string& viewFileName)
{
    // Data lines are gathered wherever they stand, before or after the "h1" line, and the verdict
    // falls at the end. If there are several "h1" lines, the last one decides.
    bool ours = false;
    std::vector<std::vector<std::string>> data;
    for (const std::string& line : lines)
    {
        std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        if (words[0] == "h1")
            ours = words.size() > 1 && words[1] == viewFileName;
        else if (words[0].size() == 2 && words[0][0] == 'd' && words.size() >= kPyrDataWords)
            data.push_back(std::move(words));
    }
    // None means the report is not for this view file; an empty list means it is, but has no
    // usable data lines.
    if (!ours)
        return std::nullopt;
    return data;
}

std::optional<std::vector<std::string>> ReadPyrLines(const std::string& path)
{
    return ReadLines(path, kPyrLineRoom, kMostPyrLines, kMostPyrBytes);
}

} // namespace

int GetNumRepFilesForVisualiser()
{
    CRegistryKey key;
    std::uint32_t value = 0;
    // The value is unsigned, so one upper test covers the range; 0 is kept as a valid setting.
    if (!key.Connect(HKEY_LOCAL_MACHINE) ||
        !key.Open(MakeRegistryKeyPath("KT-4\\GUISettings").c_str(), KEY_READ) ||
        !key.ReadDWordValue("NumRepFilesForVisualiser", value) || value > kMostHistoryFiles)
        return kDefaultHistoryFiles;
    return static_cast<int>(value);
}

int HistoryReportNumber(int index)
{
    // Restores the numbering when nothing was written in this process yet.
    get_rep_file_number();
    // The remainder keeps the step back below one full round, so adding the maximum once is
    // enough. With a maximum of 10 and last report 3, index 5 gives -2 and then 8; index 12 counts
    // as 2 and gives 1. The index is expected to be 0 or more and the maximum above 0.
    const int maximum = get_max_rep_files();
    const int number = get_previous_rep_file_number() - index % maximum;
    return number < 1 ? number + maximum : number;
}

std::string GetRepFileName(int index)
{
    return MakeRootedPath("rep\\") + FormatText("zqx%03d.rep", HistoryReportNumber(index));
}

std::string RepFileLabel(int index)
{
    return FormatText("%03d", HistoryReportNumber(index));
}

bool ReadRepFileDeposit(const std::string& path, const std::string& viewFileName,
                        const std::string& refDes, ReportDeposit& out)
{
    const std::optional<std::string> text = ReadRepText(path);
    if (!text)
        return false;
    // A board result file's header holds the bare board name, so the view file name is cut down to
    // it; the pyramid readers compare the full name.
    const std::optional<ReportDeposit> found =
        RepDepositOf(*text, BoardOfViewFile(viewFileName), refDes);
    if (found)
        out = *found;
    return found.has_value();
}

bool ReadPyrFileTypeAverage(const std::string& path, const std::string& viewFileName,
                            const std::string& partNumber, ReportDeposit& out)
{
    const std::optional<std::vector<std::string>> lines = ReadPyrLines(path);
    const std::optional<ReportDeposit> found =
        lines ? PyrTypeAverageOf(*lines, viewFileName, partNumber) : std::nullopt;
    if (found)
        out = *found;
    return found.has_value();
}

bool ReadPyrFileStencilSkew(const std::string& path, const std::string& viewFileName,
                            StencilSkew& out)
{
    const std::optional<std::vector<std::string>> lines = ReadPyrLines(path);
    const std::optional<StencilSkew> found =
        lines ? PyrStencilSkewOf(*lines, viewFileName) : std::nullopt;
    if (found)
        out = *found;
    return found.has_value();
}

namespace kyv::results
{

std::optional<ReportDeposit> RepDepositOf(const std::string& text, const std::string& board,
                                          const std::string& refDes)
{
    // The parser zeroes the height of a missing location but keeps its area and volume, so such a
    // location still gives a deposit, with height 0.
    const RepText rep = ParseRepText(text, kMostRepLines);
    if (rep.board != board)
        return std::nullopt;
    // The first line with the name wins if it occurs more than once.
    for (const RepLine& line : rep.lines)
        if (line.name == refDes)
            return ReportDeposit{line.area, line.height, line.volume};
    return std::nullopt;
}

std::optional<ReportDeposit> PyrTypeAverageOf(const std::vector<std::string>& lines,
                                              const std::string& viewFileName,
                                              const std::string& partNumber)
{
    const auto data = PyrDataLines(lines, viewFileName);
    if (!data || partNumber.empty())
        return std::nullopt;
    // The first "dp" line of the part decides: if one of its figures cannot be read, the answer is
    // none and later lines are not tried. Means of 98.6, 150.2 and 97.5 for area, height and
    // volume give 99, 150 and 98.
    for (const std::vector<std::string>& words : *data)
    {
        if (words[0] != "dp" || words[1] != partNumber)
            continue;
        const std::optional<int> area = WholeNumber(words[kMeanArea]);
        const std::optional<int> height = WholeNumber(words[kMeanHeight]);
        const std::optional<int> volume = WholeNumber(words[kMeanVolume]);
        if (!area || !height || !volume)
            return std::nullopt;
        return ReportDeposit{*area, *height, *volume};
    }
    return std::nullopt;
}

std::optional<StencilSkew> PyrStencilSkewOf(const std::vector<std::string>& lines,
                                            const std::string& viewFileName)
{
    const auto data = PyrDataLines(lines, viewFileName);
    if (!data)
        return std::nullopt;
    for (const std::vector<std::string>& words : *data)
    {
        // Only the "df" line with the key "All" counts; lines of other feeders are passed over.
        if (words[0] != "df" || words[1] != kWholeBoardFeeder)
            continue;
        const std::optional<double> x = FiniteNumber(words[kMeanX]);
        const std::optional<double> y = FiniteNumber(words[kMeanY]);
        const std::optional<double> rotation = FiniteNumber(words[kMeanRotation]);
        if (!x || !y || !rotation)
            return std::nullopt;
        // Kept as fractions, unlike the deposit averages, which are rounded to int.
        return StencilSkew{*x, *y, *rotation};
    }
    return std::nullopt;
}

std::vector<std::string> PyrLinesOf(const std::string& text)
{
    // The same line room and line count as ReadPyrLines; the byte limit applies only to files.
    return SplitLines(text, kPyrLineRoom, kMostPyrLines);
}

} // namespace kyv::results
