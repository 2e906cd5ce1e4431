/*
 * Turns the stored reports into series of points and plots them as three graphs stacked on the
 * display. Each drawing function builds its empty series and a layout, then gives Gather a
 * callback that reads report i and appends its points. Only when Gather answers true are the
 * series copied into a CReportGraph, the display cleared again and the graphs drawn. Index 0
 * stands for the newest report throughout, and GetPyrFileName turns such an index into a file of
 * the numbered ring.
 */
#include "engine/cominterfaces/display/ReportGraphs.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/RowTexts.h"
#include "engine/cominterfaces/display/ReportGraph.h"
#include "engine/frame/legacy/ComponentLookups.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/inspection/legacy/lineside/PyramidReport.h"
#include "engine/results/legacy/files/ReportHistory.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace
{

constexpr const char* kInsufficientData = "Sorry - Insufficent data to create graph";
constexpr int kProgressColour = DISPLAY_BLUE;
// A mil is a thousandth of an inch, so 50.8 microns are 2 mils.
constexpr double kMicronsPerMil = 25.4;

// Halves round away from zero, 2.5 to 3, where the cast alone would cut the fraction off.
int Nearest(double value)
{
    return static_cast<int>(std::lround(value));
}

// Where the graphs go on a display of the given size.
struct GraphLayout
{
    // On a 640 by 480 display w is 620 and h 460. The bar then spans x 155 to 465 and y 225 to
    // 235, and the first graph runs from 20, 10 to 558, 138. With wideLeft the graphs start at x
    // 62 instead of 20.
    GraphLayout(const CBaseDisplay& display, bool wideLeft)
        : w(display.Width() - 20), h(display.Height() - 20), left(Nearest(w / 2.0 - w / 4.0)),
          right(Nearest(w / 2.0 + w / 4.0)), top(h / 2 - 5), bottom(h / 2 + 5)
    {
        const int gl = wideLeft ? Nearest(0.1 * w) : 20;
        const int gr = Nearest(0.9 * w);
        graphs[0] = {gl, 10, gr, Nearest(0.3 * h)};
        graphs[1] = {gl, Nearest(0.33 * h), gr, Nearest(0.63 * h)};
        graphs[2] = {gl, Nearest(0.66 * h), gr, Nearest(0.99 * h)};
    }
    // These two must stay declared before the bar's members: members are initialised in the order
    // of declaration, and left to bottom are computed from w and h.
    int w, h;
    // The progress bar.
    int left, right, top, bottom;
    GraphRect graphs[3];
};

// Reads the files one by one under a growing progress bar: `readFile`
// answers whether file i counts. False (the message shown) when fewer than
// two counted.
bool Gather(CBaseDisplay& display, const GraphLayout& layout, int files,
            const std::function<bool(int)>& readFile)
{
    // The old picture is lost from here on, so a caller that wants to keep it must return before
    // calling Gather.
    display.Clear();
    display.DrawText(layout.left, layout.h / 2 - 20, "Gathering information:");
    display.SetColour(kProgressColour);
    display.DrawBox(layout.left, layout.top, layout.right, layout.bottom);
    int counted = 0;
    double x = layout.left;
    // With no files the loop, and with it the division by `files`, is never reached, and the
    // message below is shown.
    for (int i = 0; i < files; ++i)
    {
        if (readFile(i))
            ++counted;
        // The cast keeps the fraction of a step until the rounding; whole-number division would
        // drop it first.
        x = Nearest(x + static_cast<double>(layout.right - layout.left) / files);
        display.FillRect(layout.left, layout.top, static_cast<int>(x), layout.bottom,
                         kProgressColour);
        // Refreshed for each file, so that the bar grows during the reading and not just at its
        // end.
        display.Refresh();
    }
    if (counted >= 2)
        return true;
    display.Clear();
    display.SetColour(DISPLAY_RED);
    const int k = static_cast<int>(std::strlen(kInsufficientData));
    // The text starts 2 pixels left of the middle for each of its characters: its 40 characters
    // put the start 80 pixels to the left.
    display.DrawText(layout.w / 2 - 2 * k, layout.h / 2, kInsufficientData);
    display.Refresh();
    return false;
}

CGraphSeries Series(const char* name, const char* xAxisLabel, const char* units, int colour)
{
    CGraphSeries s;
    s.name = name;
    s.xAxisLabel = xAxisLabel;
    s.units = units;
    s.colour = colour;
    return s;
}

// Volume, area and height series of one kind.
struct DepositSeries
{
    CGraphSeries volume, area, height;

    // Appends one point to all three series even when there are no values, so that they keep the
    // same indexes. A point without values carries default ones and is marked missing.
    void Add(int i, const std::optional<ReportDeposit>& values)
    {
        const std::string label = RepFileLabel(i);
        const ReportDeposit v = values.value_or(ReportDeposit{});
        const bool missing = !values.has_value();
        // Volume and area are divided by 10 to give the plotted percent, so 1050 is drawn as 105;
        // the height is plotted as read.
        volume.AddPoint(i, v.volume / 10, label, missing);
        area.AddPoint(i, v.area / 10, label, missing);
        height.AddPoint(i, v.height, label, missing);
    }
    // The device type's limits, when it has a type the library knows.
    void SetThresholds(const std::string& deviceType)
    {
        // The limits come in pairs, lower before upper: 0 and 1 for volume, 2 and 3 for height, 4
        // and 5 for area. The array is read only after a successful lookup; otherwise the series
        // keep thresholdsSet false.
        int t[8];
        if (deviceType.empty() || !GetDeviceTypeThresholds(deviceType, true, t))
            return;
        volume.SetThresholds(t[1], t[0]);
        area.SetThresholds(t[5], t[4]);
        height.SetThresholds(t[3], t[2]);
    }
};

// Starts at x 110, which leaves the left end of the line free for the "Deposit" entry of the
// component's graphs. The two short yellow strokes stand for a dashed line.
void TypeAverageLegend(CBaseDisplay& display)
{
    display.SetColour(DISPLAY_GREEN);
    display.DrawLine(110, 17, 120, 17);
    display.DrawText(122, 10, "Type Average");
    display.SetColour(DISPLAY_YELLOW);
    display.DrawLine(250, 17, 255, 17);
    display.DrawLine(257, 17, 262, 17);
    display.DrawText(264, 10, "Thresholds");
}

// A failed read becomes an empty value, which DepositSeries::Add turns into a missing point.
std::optional<ReportDeposit> TypeAverage(int i, const std::string& view,
                                         const std::string& partNumber)
{
    ReportDeposit v;
    if (!ReadPyrFileTypeAverage(GetPyrFileName(i), view, partNumber, v))
        return std::nullopt;
    return v;
}

// The "SkewSettings" text of the GUI settings; none when it is not there.
std::optional<std::string> SkewSettings()
{
    CRegistryKey key;
    std::string value;
    // The steps run in this order and stop at the first that fails, so the value is read only from
    // an opened key.
    if (!key.Connect(HKEY_LOCAL_MACHINE) ||
        !key.Open(MakeRegistryKeyPath("KT-4\\GUISettings").c_str(), KEY_READ) ||
        !key.ReadStringValue("SkewSettings", value))
        return std::nullopt;
    return value;
}

} // namespace

// The report numbers run from 1 to the limit and then start again. With a limit of 10 and 3 as the
// last number, index 2 gives pyr001.txt, index 3 gives 0 and so 10, pyr010.txt, and index 5 gives
// -2 and so 8. The remainder keeps the step back below the limit, so adding the limit once is
// enough. The limit must not be 0.
std::string GetPyrFileName(int index)
{
    const int limit = get_pyramid_limit();
    int number = get_pyramid_file_number() - index % limit;
    if (number < 1)
        number += limit;
    return MakeRootedPath("rep\\") + FormatText("pyr%03d.txt", number);
}

void DrawComponentHistory(CBaseDisplay& display, const std::string& refDes)
{
    DepositSeries deposit{Series("Volume", "Rep File", "%", DISPLAY_RED),
                          Series("Area", "Rep File", "%", DISPLAY_RED),
                          Series("Height", "Rep File", "um", DISPLAY_RED)};
    // The axis labels stay blank because the deposit's series is named first in each pair and
    // titles the graph.
    DepositSeries average{Series("Part Volume", "", "%", DISPLAY_GREEN),
                          Series("Part Area", "", "%", DISPLAY_GREEN),
                          Series("Part Height", "", "um", DISPLAY_GREEN)};
    const std::string view = get_view_file_name();
    const int files = GetNumRepFilesForVisualiser();
    const GraphLayout layout(display, false);
    // Looked up once before the reading, since the average of every report is taken for the same
    // part number.
    const std::string partNumber = GetComponentPartNumber(refDes);
    const auto read = [&](int i)
    {
        ReportDeposit v;
        // The deposit comes from the rep file and the average from the pyr file of the same index;
        // either can be missing without the other.
        deposit.Add(i, ReadRepFileDeposit(GetRepFileName(i), view, refDes, v)
                           ? std::optional<ReportDeposit>(v)
                           : std::nullopt);
        average.Add(i, TypeAverage(i, view, partNumber));
        // A report without values counts as well, because it still gives a missing point. Only the
        // number of files decides here whether there is enough to draw.
        return true;
    };
    if (!Gather(display, layout, files, read))
        return;
    const std::string deviceType = GetComponentSecondText(refDes);
    // The limits must be set before AddSeries, which stores a copy: a later change would not reach
    // the graph.
    deposit.SetThresholds(deviceType);
    average.SetThresholds(deviceType);
    CReportGraph graph;
    for (const DepositSeries* s : {&deposit, &average})
    {
        graph.AddSeries(s->volume);
        graph.AddSeries(s->area);
        graph.AddSeries(s->height);
    }
    display.Clear();
    graph.DrawSeriesList(display, {"Volume", "Part Volume"}, layout.graphs[0]);
    graph.DrawSeriesList(display, {"Area", "Part Area"}, layout.graphs[1]);
    graph.DrawSeriesList(display, {"Height", "Part Height"}, layout.graphs[2]);
    display.SetColour(DISPLAY_RED);
    display.DrawLine(10, 17, 20, 17);
    display.DrawText(23, 10, "Deposit");
    TypeAverageLegend(display);
    display.Refresh();
}

void DrawPartNumberHistory(CBaseDisplay& display, const std::string& partNumber)
{
    // Tested before Gather, whose first act is to clear the display.
    if (partNumber.empty())
        return;
    // Green, to agree with the "Type Average" entry of the shared legend.
    DepositSeries mean{Series("Mean Volume", "Inspection", "%", DISPLAY_GREEN),
                       Series("Mean Area", "Inspection", "%", DISPLAY_GREEN),
                       Series("Mean Height", "Inspection", "um", DISPLAY_GREEN)};
    const std::string view = get_view_file_name();
    const int files = GetNumRepFilesForVisualiser();
    const GraphLayout layout(display, false);
    const auto read = [&](int i)
    {
        mean.Add(i, TypeAverage(i, view, partNumber));
        return true;
    };
    if (!Gather(display, layout, files, read))
        return;
    // There is no component here, so the device type is found through the part number itself.
    mean.SetThresholds(GetPartNumberSecondText(partNumber));
    CReportGraph graph;
    graph.AddSeries(mean.volume);
    graph.AddSeries(mean.area);
    graph.AddSeries(mean.height);
    display.Clear();
    graph.DrawSeries(display, "Mean Volume", layout.graphs[0]);
    graph.DrawSeries(display, "Mean Area", layout.graphs[1]);
    graph.DrawSeries(display, "Mean Height", layout.graphs[2]);
    TypeAverageLegend(display);
    display.Refresh();
}

void DrawStencilSkewHistory(CBaseDisplay& display)
{
    CGraphSeries x = Series("xOff", "Rep File", "", DISPLAY_GREEN);
    CGraphSeries y = Series("yOff", "Rep File", "", DISPLAY_GREEN);
    CGraphSeries skew = Series("Skew", "Rep File", "", DISPLAY_GREEN);
    const std::optional<std::string> units = SkewSettings();
    // Any text other than exactly "microns" means mils. Without the setting the offsets are drawn
    // as read and the units stay blank.
    const bool inMils = units.has_value() && *units != "microns";
    if (units)
    {
        x.units = y.units = inMils ? "mils" : "um";
        skew.units = "deg";
    }
    const std::string view = get_view_file_name();
    const int files = GetNumRepFilesForVisualiser();
    const GraphLayout layout(display, true);
    const auto read = [&](int i)
    {
        StencilSkew s;
        // An unread report adds no point and does not count, unlike in the deposit graphs. The
        // other points keep their own index as x, so a gap stays where it was.
        if (!ReadPyrFileStencilSkew(GetPyrFileName(i), view, s))
            return false;
        // Only the two offsets are lengths; the skew is an angle and stays as read.
        if (inMils)
        {
            s.x /= kMicronsPerMil;
            s.y /= kMicronsPerMil;
        }
        const std::string label = RepFileLabel(i);
        x.AddPoint(i, s.x, label, false);
        y.AddPoint(i, s.y, label, false);
        skew.AddPoint(i, s.skew, label, false);
        return true;
    };
    if (!Gather(display, layout, files, read))
        return;
    CReportGraph graph;
    graph.AddSeries(x);
    graph.AddSeries(y);
    graph.AddSeries(skew);
    display.Clear();
    graph.DrawSeries(display, "xOff", layout.graphs[0]);
    graph.DrawSeries(display, "yOff", layout.graphs[1]);
    graph.DrawSeries(display, "Skew", layout.graphs[2]);
    display.Refresh();
}
