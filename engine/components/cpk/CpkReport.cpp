/*
 * Turns the lines of a saved .cpk file into a text report of placement quality. cpkstat drives it:
 * it derives both file names, reads the lines, lets generate_data_array fill one CompResult per
 * parsed line plus the whole-board record, lets format_cpk_report build the text and writes that
 * in a single call. ReportWriter ranks components through two index tables that are refilled for a
 * section before they are sorted, so the components themselves stay in file order. The data must
 * be complete before the writer is built, because the tables take their size from it.
 */
#include "engine/components/cpk/CpkReport.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/cpk/CpkRecords.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace
{

using legacy_text::Format;

// Lines of the .cpk file are read here with room for 128 characters.
constexpr std::size_t kReportLineRoom = 129;

constexpr const char* kStarLine =
    "******************************************************************************\n";
constexpr const char* kBlankStarLine =
    "*                                                                            *\n";

struct AxisFigures
{
    // The zeros are what a caller gets for figures that ReportAxis returns too early to compute.
    double mean = 0, sigma = 0, cp = 0, k = 0, cpk = 0;
};

// The report's figures of one axis: with fewer than two samples the mean is
// the sum itself and the rest 0; a width of 0 or less has no window.
AxisFigures ReportAxis(double sum, double sumOfSquares, int count, int pw)
{
    AxisFigures f;
    // Stops a division by count or count - 1 of zero; for a single sample the sum is its mean.
    if (count < 2)
    {
        f.mean = sum;
        return f;
    }
    f.mean = sum / count;
    // Samples 2, 4 and 6 have sum 12 and squares 56, so the mean is 4, the variance (56 - 48) / 2
    // = 4 and sigma 2.
    const double variance = (sumOfSquares - sum * f.mean) / (count - 1);
    // Rounding can push the variance of nearly equal samples just below 0, and the root of that
    // would be NaN.
    f.sigma = variance > 0.0 ? std::sqrt(variance) : 0.0;
    // Cp divides by sigma, so equal samples count as a spread of 0.01; set_cpk_stats in
    // CpkStats.cpp uses 0.001 for the same case, so the two give different Cp values.
    if (f.sigma == 0.0)
        f.sigma = 0.01;
    if (pw <= 0)
        return f;
    // With mean 4, sigma 2 and a width of 12, Cp is 12 / 12 = 1, K is 4 / 6 = 0.67 and CpK is
    // 0.33. CpK turns negative once the mean lies more than half the width from 0.
    f.cp = pw / (6.0 * f.sigma);
    f.k = std::fabs(f.mean / (pw / 2.0));
    f.cpk = (1.0 - f.k) * f.cp;
    return f;
}

// Serves the component records and the "MEAN" record alike; names and error counts are left as
// they are.
void SetFigures(CompResult& c, const AxisFigures& x, const AxisFigures& y)
{
    c.xMean = x.mean;
    c.xSigma = x.sigma;
    c.xCp = x.cp;
    c.xK = x.k;
    c.xCpK = x.cpk;
    c.yMean = y.mean;
    c.ySigma = y.sigma;
    c.yCp = y.cp;
    c.yK = y.k;
    c.yCpK = y.cpk;
}

// One entry of a sort table: the position of a component in the data and the key it is ranked by.
// Sorting these pairs avoids moving the components and their strings.
struct SortPair
{
    int index = 0;
    int key = 0;
};

// A figure as a sort key: thousandths, positive, held to the range of int.
int SortKey(double figure)
{
    // Offsets to either side rank by size alone: -2.5 and 2.5 both get key 2500. Anything finer
    // than a thousandth is cut off and gives equal keys.
    const double key = std::fabs(figure * 1000.0);
    // The test is negated so that NaN, which fails every comparison, also lands here and gets key
    // 0. Infinity and large figures get the top key, since converting them to int would be
    // undefined.
    if (!(key < static_cast<double>(std::numeric_limits<int>::max())))
        return std::isnan(key) ? 0 : std::numeric_limits<int>::max();
    return static_cast<int>(key);
}

// Hoare's partition quicksort, the middle element's key as pivot, the
// lower part first.
void QuickSort(std::vector<SortPair>& t, int low, int high)
{
    // Only the lower part is sorted by recursion; the loop goes on with the upper part by moving
    // low up.
    while (low < high)
    {
        int i = low, j = high;
        // The key is copied because the swaps below may move the pivot element to another place.
        const int pivot = t[static_cast<std::size_t>(low + (high - low) / 2)].key;
        while (i <= j)
        {
            // Both scans stop at keys equal to the pivot, which keeps them from running past the
            // ends of the range.
            while (t[static_cast<std::size_t>(i)].key < pivot)
                ++i;
            while (t[static_cast<std::size_t>(j)].key > pivot)
                --j;
            // Both indexes move on even when they meet on one element, otherwise the outer loop
            // would not end.
            if (i <= j)
                std::swap(t[static_cast<std::size_t>(i++)], t[static_cast<std::size_t>(j--)]);
        }
        if (low < j)
            QuickSort(t, low, j);
        low = i;
    }
}

// Sorts ascending by key. Components with equal keys may change places: two entries with key 5
// come out reversed.
void Sort(std::vector<SortPair>& t)
{
    if (!t.empty())
        QuickSort(t, 0, static_cast<int>(t.size()) - 1);
}

// Selects which pair of CompResult fields a section ranks and prints; XOf and YOf must both handle
// a new value.
enum class Figure
{
    Mean,
    Sigma,
    Cp,
    K,
    CpK
};

double XOf(const CompResult& c, Figure f)
{
    switch (f)
    {
    case Figure::Mean:
        return c.xMean;
    case Figure::Sigma:
        return c.xSigma;
    case Figure::Cp:
        return c.xCp;
    case Figure::K:
        return c.xK;
    case Figure::CpK:
        return c.xCpK;
    }
    // Reached only by a value outside the enumerators.
    return 0.0;
}

double YOf(const CompResult& c, Figure f)
{
    switch (f)
    {
    case Figure::Mean:
        return c.yMean;
    case Figure::Sigma:
        return c.ySigma;
    case Figure::Cp:
        return c.yCp;
    case Figure::K:
        return c.yK;
    case Figure::CpK:
        return c.yCpK;
    }
    return 0.0;
}

struct FigureSection
{
    Figure figure;
    // The titles are padded to eleven characters so that the right edge of the heading box lines
    // up.
    const char* title;
    const char* progress;
};

// The sections appear in the report in this order. The one titled VARIANCE prints sigma, the
// standard deviation, not its square.
constexpr std::array kSections{
    FigureSection{Figure::Mean, "MEAN OFFSET", "\n Writing out MEAN information . . . . \n"},
    FigureSection{Figure::Sigma, "VARIANCE   ", "\n Writing out VAR information . . . . \n"},
    FigureSection{Figure::Cp, "CP VALUE   ", "\n Writing out CP information . . . . \n"},
    FigureSection{Figure::K, "K VALUE    ", "\n Writing out K information . . . . \n"},
    FigureSection{Figure::CpK, "CPK VALUE  ", "\n Writing out CpK information . . . . \n"},
};

// Returns a reference into the component, so the text stays valid as long as the report data does.
const std::string& LabelOf(const CompResult& c, int labelKind)
{
    return labelKind <= 1 ? c.name : labelKind == 2 ? c.feeder : c.type;
}

// Appends the report to one string, so the order of the calls is the order of the sections. It
// keeps references to the data, which must outlive the writer and stay unchanged. Take ends its
// use.
class ReportWriter
{
public:
    // n must lie between 0 and the number of components, because Low and High index the tables
    // without a check; format_cpk_report clamps it.
    ReportWriter(const CpkReportData& data, int n, int labelKind, int flags)
        : d_(data), c_(data.components), n_(n), labelKind_(labelKind), flags_(flags),
          table1_(c_.size()), table2_(c_.size())
    {
    }

    void Header(const std::string& board, const std::string& date)
    {
        text_ +=
            std::string(kStarLine) + kBlankStarLine +
            "*             ZQX-417 Component Placement Data Analysis Report               *\n" +
            kBlankStarLine + kStarLine;
        text_ += Format("\n    Board Type used in calculations             :  %s\n", board.c_str());
        text_ += Format("\n    Date calculations computed                  :  %s \n", date.c_str());
        text_ += Format("\n    Number of components used in calculations   :  %d \n",
                        static_cast<int>(c_.size()));
        text_ += Format("\n    Number of boards used in calculations       :  %d \n", d_.boards);
        text_ += kStarLine;
    }

    void Errors()
    {
        Progress("\n Writing out ERROR information . . . . \n");
        for (std::size_t i = 0; i < c_.size(); ++i)
        {
            // The error total is already an int and serves as the key unscaled.
            table1_[i] = {static_cast<int>(i), c_[i].total};
            table2_[i].index = static_cast<int>(i);
        }
        Sort(table1_);
        text_ += "\n\n\n\n********************************\n"
                 "*  COMPONENT ERROR STATISTICS  *\n"
                 "********************************\n\n";
        text_ +=
            Format("       Best %3d Components                 Worst %3d Components\n\n", n_, n_);
        text_ += "  Name   Feeder  Tot Miss Off Skew Pol   Name   Feeder   Tot Miss Off Skew Pol\n";
        // Best and worst overlap when n is more than half the count: with 5 components and n 3,
        // the third row shows the middle component on both sides.
        for (int i = 0; i < n_; ++i)
        {
            const CompResult& best = Low(table1_, i);
            const CompResult& worst = High(table1_, i);
            text_ +=
                Format("%8s %-8s %3d %3d  %3d %3d %3d ", best.name.c_str(), best.feeder.c_str(),
                       best.total, best.missing, best.offset, best.skew, best.polarity);
            text_ += Format("%8s %-8s %3d  %3d  %3d  %3d %3d\n", worst.name.c_str(),
                            worst.feeder.c_str(), worst.total, worst.missing, worst.offset,
                            worst.skew, worst.polarity);
        }
    }

    // X and Y are ranked separately, so one row can name four unrelated components. The ranking
    // ignores the sign but the printed figure keeps it: a mean of -9.0 can stand among the
    // highest.
    void Figures(const FigureSection& section)
    {
        Progress(section.progress);
        for (std::size_t i = 0; i < c_.size(); ++i)
        {
            table1_[i] = {static_cast<int>(i), SortKey(XOf(c_[i], section.figure))};
            table2_[i] = {static_cast<int>(i), SortKey(YOf(c_[i], section.figure))};
        }
        Sort(table1_);
        Sort(table2_);
        text_ += "\n\n\n\n**************************************\n";
        text_ += Format("*  COMPONENT %s STATISTICS  *\n", section.title);
        text_ += "**************************************\n\n";
        text_ += Format(
            "  X (%3d Lowest)   X (%3d Highest)         Y (%3d Lowest)   Y (%3d Highest)\n\n", n_,
            n_, n_, n_);
        // Both layouts take four pairs of a string and a double in the same order, as FormatRow
        // passes them; a changed layout must keep that.
        const char* line = section.figure == Figure::Mean
                               ? " %-8s %6.1f  |  %-8s %6.1f  ||  %-8s %6.1f  |  %-8s %6.1f\n"
                               : "%-8s : %6.1f  %-8s : %6.1f   %-8s : %6.1f  %-8s : %6.1f\n";
        for (int i = 0; i < n_; ++i)
        {
            const CompResult& xl = Low(table1_, i);
            const CompResult& xh = High(table1_, i);
            const CompResult& yl = Low(table2_, i);
            const CompResult& yh = High(table2_, i);
            text_ += FormatRow(line, xl, XOf(xl, section.figure), xh, XOf(xh, section.figure), yl,
                               YOf(yl, section.figure), yh, YOf(yh, section.figure));
        }
    }

    // Prints the "MEAN" record as generate_data_array left it; nothing is computed here. The Var
    // lines show sigma, as in the component sections.
    void Global()
    {
        const CompResult& m = d_.mean;
        text_ += "\n\n\n\n*****************************\n"
                 "*  GLOBAL BOARD STATISTICS  *\n"
                 "*****************************\n\n";
        text_ += Format("     Overall X Mean  = %8.2f        Overall Y Mean  = %8.2f \n", m.xMean,
                        m.yMean);
        text_ += Format("     Overall X Var   = %8.2f        Overall Y Var   = %8.2f \n", m.xSigma,
                        m.ySigma);
        text_ +=
            Format("     Overall X Cp    = %8.2f        Overall Y Cp    = %8.2f \n", m.xCp, m.yCp);
        text_ +=
            Format("     Overall X K Val = %8.2f        Overall Y K Val = %8.2f \n", m.xK, m.yK);
        text_ += Format("     Overall X CpK   = %8.2f        Overall Y CpK   = %8.2f \n\n", m.xCpK,
                        m.yCpK);
        text_ += Format("     Total Number of Comp.  Errors  = %6d \n", m.total);
        text_ += Format("             Comp. Missing  Errors  = %6d \n", m.missing);
        text_ += Format("             Comp. Offset   Errors  = %6d \n", m.offset);
        text_ += Format("             Comp. Skew     Errors  = %6d \n", m.skew);
        text_ += Format("             Comp. Polarity Errors  = %6d \n", m.polarity);
    }

    // Moves the text out instead of copying it, so nothing should be appended or taken afterwards.
    std::string Take() { return std::move(text_); }

private:
    const CompResult& Low(const std::vector<SortPair>& t, int i) const
    {
        return c_[static_cast<std::size_t>(t[static_cast<std::size_t>(i)].index)];
    }
    const CompResult& High(const std::vector<SortPair>& t, int i) const
    {
        // Counts back from the end of the ascending table: with 10 components, i 0 is entry 9 and
        // i 2 is entry 7.
        return c_[static_cast<std::size_t>(t[t.size() - 1 - static_cast<std::size_t>(i)].index)];
    }

    std::string FormatRow(const char* line, const CompResult& a, double av, const CompResult& b,
                          double bv, const CompResult& c, double cv, const CompResult& d,
                          double dv) const
    {
        return Format(line, LabelOf(a, labelKind_).c_str(), av, LabelOf(b, labelKind_).c_str(), bv,
                      LabelOf(c, labelKind_).c_str(), cv, LabelOf(d, labelKind_).c_str(), dv);
    }

    // Console output only, under flag 0x02; the report text is the same with or without it.
    void Progress(const char* text) const
    {
        if ((flags_ & 0x02) != 0)
            ConsolePuts(text);
    }

    const CpkReportData& d_;
    // Must stay declared ahead of the two tables: members are initialised in declaration order,
    // and the tables take their size from this one.
    const std::vector<CompResult>& c_;
    int n_;
    int labelKind_;
    int flags_;
    std::vector<SortPair> table1_;
    std::vector<SortPair> table2_;
    std::string text_;
};

// Gives weekday, month and day in local time, such as "Mon Jan 05", without the year. The cut to
// 10 characters holds the width where a locale has longer names.
std::string DateText()
{
    // The cast brings the time to the system clock's own tick, which to_time_t requires.
    const std::time_t now = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(kyv::timing::WallNow()));
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%a %b %d", &local);
    return std::string(text).substr(0, 10);
}

} // namespace

// One pass fills the components and gathers the sums for the "MEAN" record, which is worked out
// after the loop. On -1 the data holds whatever was read, but without board count and overall
// figures.
int generate_data_array(const std::vector<std::string>& lines, int capacity, int flags,
                        CpkReportData& data)
{
    if (flags != 0)
        ConsolePuts("\n About to generate_data_array !\n");
    // Clears what the caller's data held, as the loop adds to its counters and its component list.
    data = CpkReportData{};
    double meanX = 0, meanY = 0, squareX = 0, squareY = 0;
    int withSamples = 0, lastWidthX = 0, lastWidthY = 0;
    for (const std::string& line : lines)
    {
        // A capacity of 0 reads nothing and ends in -1. Only parsed lines use up capacity, since
        // skipped ones add no component.
        if (static_cast<int>(data.components.size()) >= capacity)
            break;
        const std::optional<CpkLine> parsed = parse_cpk_line(line);
        if (!parsed)
            continue;
        const CpkRecord& r = parsed->record;
        CompResult c;
        c.name = parsed->name;
        c.feeder = get_component_text4(c.name);
        c.type = get_type_of_component(c.name);
        SetFigures(c, ReportAxis(r.sumX, r.sumX2, r.n, parsed->widthX),
                   ReportAxis(r.sumY, r.sumY2, r.n, parsed->widthY));
        c.missing = r.missing;
        c.offset = r.offsetErrors;
        c.skew = r.skewErrors;
        c.polarity = r.polarityErrors;
        // Each count fits an int; the four together may not.
        const long long total = 0LL + c.missing + c.offset + c.skew + c.polarity;
        c.total = static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
        // Summed in 64 bits, because the samples of many components together can pass the range of
        // int.
        data.samples += r.n;
        // A component without samples would divide by zero here; it still counts as a component,
        // and its errors still count.
        if (r.n != 0)
        {
            // Adds the component's own average, so each component with samples weighs the same:
            // averages of 2 from 10 samples and 4 from 2 samples give an overall mean of 3.
            meanX += static_cast<double>(r.sumX) / r.n;
            meanY += static_cast<double>(r.sumY) / r.n;
            // The mean of the squares is added, not the square of the mean, so the overall sigma
            // also takes in the spread within the components.
            squareX += static_cast<double>(r.sumX2) / r.n;
            squareY += static_cast<double>(r.sumY2) / r.n;
            ++withSamples;
        }
        // The 0LL makes the addition 64 bits wide before the limit is applied, so a full counter
        // stays at the top of int instead of overflowing.
        data.mean.missing = static_cast<int>(std::min<long long>(
            0LL + data.mean.missing + c.missing, std::numeric_limits<int>::max()));
        data.mean.offset = static_cast<int>(std::min<long long>(0LL + data.mean.offset + c.offset,
                                                                std::numeric_limits<int>::max()));
        data.mean.skew = static_cast<int>(
            std::min<long long>(0LL + data.mean.skew + c.skew, std::numeric_limits<int>::max()));
        data.mean.polarity = static_cast<int>(std::min<long long>(
            0LL + data.mean.polarity + c.polarity, std::numeric_limits<int>::max()));
        lastWidthX = parsed->widthX;
        lastWidthY = parsed->widthY;
        if ((flags & 0x04) != 0)
            ConsolePrintf(
                "%8s\n%4.2f %4.2f %4.2f %4.2f %4.2f %4.2f %4.2f %4.2f %4.2f %4.2f %3d %3d "
                "%3d %3d\n",
                c.name.c_str(), c.xMean, c.xSigma, c.xCp, c.xK, c.xCpK, c.yMean, c.ySigma, c.yCp,
                c.yK, c.yCpK, c.total, c.missing, c.offset, c.skew);
        // The move empties the strings of c, so the printout above has to come first.
        data.components.push_back(std::move(c));
    }
    const int count = static_cast<int>(data.components.size());
    if (count < 2)
        return -1;
    // Average samples per component, rounded down: 25 samples over 10 components give 2 boards.
    // The division needs the count check above.
    data.boards = static_cast<int>(
        std::min<long long>(data.samples / count, std::numeric_limits<int>::max()));
    CompResult& m = data.mean;
    m.name = "MEAN";
    // The number of samples here is the number of components that had some. The window is the
    // width of the last line parsed, whatever the other components had.
    SetFigures(m, ReportAxis(meanX, squareX, withSamples, lastWidthX),
               ReportAxis(meanY, squareY, withSamples, lastWidthY));
    m.total = static_cast<int>(std::min<long long>(0LL + m.missing + m.offset + m.skew + m.polarity,
                                                   std::numeric_limits<int>::max()));
    if ((flags & 0x02) != 0)
        ConsolePrintf("\n %d data records read and analysed !\n", count);
    return 1;
}

std::string format_cpk_report(const CpkReportData& data, const std::string& board, int n,
                              int labelKind, int flags, const std::string& date)
{
    const int count = static_cast<int>(data.components.size());
    // A negative n becomes 0, which leaves the headings without rows; an n above the count lists
    // every component.
    ReportWriter writer(data, std::clamp(n, 0, count), labelKind, flags);
    writer.Header(board, date);
    writer.Errors();
    for (const FigureSection& section : kSections)
        writer.Figures(section);
    writer.Global();
    return writer.Take();
}

int cpkstat(const std::string& name, int n, int flags, int labelKind)
{
    // The name becomes part of both paths, so it is checked before either is built.
    if (!kyv::paths::IsSafeName(name))
    {
        log_printf("cpkstat: <%s> is no plain file name; no report", name.c_str());
        return -1;
    }
    const std::string input = "cpk/" + legacy_text::ReplaceNameExtension(name, ".cpk");
    const std::string output = "cpk/" + legacy_text::ReplaceNameExtension(name, ".rep");
    const auto lines = legacy_files::ReadLines(input, kReportLineRoom);
    // Without input the function leaves before touching the output, so an earlier .rep file stays
    // as it was.
    if (!lines)
    {
        ConsolePrintf("\nWarning: Cannot Open CpK data file <%s>\n", input.c_str());
        return -1;
    }
    log_printf(" cpkstat ( %s, %d, %d ):  outfile ( %s ), infile ( %s ) ", name.c_str(), n, flags,
               output.c_str(), input.c_str());
    // Messages only: the storage is in vectors that size and free themselves.
    if (flags != 0)
        ConsolePuts("\n Mallocing comp_results !\n\n Mallocing sort_table1 !\n\n Mallocing "
                    "sort_table2 !\n\n Result Memory allocated o.k. !\n");
    CpkReportData data;
    // A c_row of 0 or less gives capacity 0. The warning below also appears for a single record,
    // since generate_data_array needs two.
    if (generate_data_array(*lines, c_row > 0 ? c_row : 0, flags, data) < 0)
    {
        ConsolePrintf("\n Warning: No records in input data file <%s>.\n", input.c_str());
        ConsolePuts("        : No report generated.\n");
        // The report was opened for this test: it is left empty, so an
        // earlier test's report cannot read as this one's.
        if (!legacy_files::WriteAtomic(output, std::string()))
            ConsolePrintf("\nWarning: Cannot Open output data file <%s>\n", output.c_str());
        return -1;
    }
    const std::string report = format_cpk_report(data, name, n, labelKind, flags, DateText());
    const bool written = legacy_files::WriteAtomic(output, report);
    if (!written)
        ConsolePrintf("\nWarning: Cannot Open output data file <%s>\n", output.c_str());
    if (flags != 0)
        ConsolePuts("\n Result Memory freed o.k. !\n");
    return written ? 0 : -1;
}

// save_cpk has to run before cpkstat, which reads the saved records back from the file.
int run_cpk_test(int n)
{
    disp_cpk(0, 1);
    save_cpk();
    const std::optional<CpkFileNames> names = make_cpk_file_name("", true);
    if (!names)
        return -1;
    // Flags of 0 silence the progress messages but not the warnings; label kind 1 labels by
    // component name.
    return cpkstat(names->testFile, n, 0, 1);
}
