/*
 * Writes the finished levels to a stream as aligned text and computes little itself beyond 6 sigma
 * and differences of means. PrintReport goes over the levels twice: first for the table with one
 * row each, then for the details, where the pad figures and the lists of locations follow each
 * level's counts. Numbers are formatted with snprintf into local buffers, so the column widths sit
 * in the format strings and the caller's stream settings are not changed.
 */
#include "tools/accuracy/report/ReportTable.h"

#include <cstdio>
#include <string>

namespace accuracy
{
namespace
{

// The format must take exactly three doubles, as the compiler cannot check it against the
// arguments here. Text beyond 95 characters is cut off, not overrun.
std::string Format(const char* format, double a, double b, double c)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Mean, sigma and 6 sigma of an error.
std::string Columns(const Spread& spread)
{
    // Makes 22 characters as long as the numbers fit their widths. With the two blanks PrintReport
    // adds, that fills the 24 between the bars of the heading, so a change of width here needs the
    // same change there.
    return Format(" %7.2f %6.2f %6.2f", spread.mean, spread.sigma, 6 * spread.sigma);
}

// Prints nothing for an empty list, not even the title, so a level without misses or false calls
// has no such lines.
void PrintList(std::ostream& out, const char* title, const std::vector<std::string>& items)
{
    if (items.empty())
        return;
    out << "  " << title << ":";
    for (const std::string& item : items)
        out << ' ' << item << ';';
    out << '\n';
}

// Takes height, area and volume only; the offset errors are left to the level's own line in
// PrintReport.
std::string Figures(const MeasurementErrors& e)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "height %6.2f um sigma %5.2f; area %6.2f %% sigma %5.2f; volume %6.2f %% sigma "
                  "%5.2f",
                  e.height.mean, e.height.sigma, e.area.mean, e.area.sigma, e.volume.mean,
                  e.volume.sigma);
    return text;
}

// Per pad size the same clean deposits measured alone on ideal images and
// through the road; the difference of the means is the road's own share.
void PrintPadFigures(std::ostream& out, const std::vector<PadFigures>& pads)
{
    for (const PadFigures& pad : pads)
    {
        char head[96];
        // The deposit count is the one measured on the road, and the same head is used for both
        // lines. If the direct measurement gave a different number of single results, that does
        // not show here.
        std::snprintf(head, sizeof head, " %-12s %4d x %4d um, %4d deposits: ", pad.type.c_str(),
                      pad.widthUm, pad.lengthUm, pad.road.height.count);
        // "alone" and "road " with its blank are equally long, which keeps the two lines of a pad
        // in step.
        out << "alone" << head << Figures(pad.alone) << '\n';
        char share[128];
        // A mean height error of 3 um on the road and 1 um alone leaves 2 um as the road's share.
        // Only means are subtracted; the sigmas are not split this way.
        std::snprintf(
            share, sizeof share, "; road's share: height %6.2f um, area %6.2f %%, volume %6.2f %%",
            pad.road.height.mean - pad.alone.height.mean, pad.road.area.mean - pad.alone.area.mean,
            pad.road.volume.mean - pad.alone.volume.mean);
        out << "road " << head << Figures(pad.road) << share << '\n';
    }
}

} // namespace

void PrintReport(std::ostream& out, const AccuracyOptions& options,
                 const std::vector<LevelReport>& levels)
{
    out << "Accuracy against the planted truth: one panel of " << options.locations
        << " locations, seed " << options.seed << "; per noise level a board with every kind"
        << " planted, the board clean, and " << options.inspections
        << " inspections of the clean board with fresh noise\n";
    out << "errors are measured minus true on the clean board: height in microns, area and"
           " volume in % of nominal; repeatability is 6 sigma of each deposit's volume in %"
           " of its volume tolerance width; per pad size, lines \"alone\" give the clean board's"
           " deposits measured on an ideal image made from their truth (the measurement called"
           " directly, the road skipped) and lines \"road\" the same deposits through the"
           " machine's road, with the road's own share (the difference of the means)\n\n";
    out << "noise |      height error      |       area error       |      volume error      |"
           " defects | false | repeatability |  time\n";
    out << "sigma |    mean  sigma 6sigma  |    mean  sigma 6sigma  |    mean  sigma 6sigma  |"
           "   found | calls |  mean  worst  | s/insp\n";
    for (const LevelReport& level : levels)
    {
        char row[160];
        // The row is written in two parts through one buffer. The first part must reach the stream
        // before the second snprintf overwrites it.
        std::snprintf(row, sizeof row, " %4.1f |", level.noiseSigma);
        out << row << Columns(level.errors.height) << "  |" << Columns(level.errors.area) << "  |"
            << Columns(level.errors.volume) << "  |";
        // Defects come from the board with planted defects, false calls and repeatability from the
        // clean one. False calls on the defect board are not in this column; they are listed by
        // name further down.
        std::snprintf(row, sizeof row, " %3d/%-3d | %5zu | %5.1f %6.1f  | %5.2f\n",
                      level.defectBoard.Found(), level.defectBoard.Planted(),
                      level.cleanBoard.falseCalls.size(), level.repeatability.meanPct,
                      level.repeatability.worstPct, level.secondsPerInspection);
        out << row;
    }
    out << '\n';
    for (const LevelReport& level : levels)
    {
        char head[64];
        std::snprintf(head, sizeof head, "noise %.1f:", level.noiseSigma);
        out << head;
        // The loop follows the planted kinds, because `found` has an entry only for kinds that
        // were found at least once. A kind missed altogether is therefore still shown, with found
        // 0.
        for (const auto& [kind, planted] : level.defectBoard.planted)
        {
            const auto found = level.defectBoard.found.find(kind);
            out << ' ' << kind << ": planted " << planted << ", found "
                << (found != level.defectBoard.found.end() ? found->second : 0) << ';';
        }
        char volume[200];
        // Continues the line begun with the noise level and ends it, so the pad figures and lists
        // start on lines of their own.
        std::snprintf(volume, sizeof volume,
                      " volume error: mean %.2f %%, sigma %.2f %% of nominal; offset error X: mean"
                      " %.1f um, sigma %.1f um; Y: mean %.1f um, sigma %.1f um\n",
                      level.errors.volume.mean, level.errors.volume.sigma,
                      level.errors.offsetX.mean, level.errors.offsetX.sigma,
                      level.errors.offsetY.mean, level.errors.offsetY.sigma);
        out << volume;
        PrintPadFigures(out, level.pads);
        PrintList(out, "missed", level.defectBoard.missed);
        PrintList(out, "false calls on the clean board", level.cleanBoard.falseCalls);
        PrintList(out, "clean locations failed on the defect board", level.defectBoard.falseCalls);
    }
}

} // namespace accuracy
