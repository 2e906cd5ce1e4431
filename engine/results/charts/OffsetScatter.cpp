/*
 * Draws the placement offsets of the committed records as points around the centre of a rectangle.
 * Each visited record passes ScatterShows, is turned by ScatterOriented, adds its numbers through
 * CollectScatterValues and is plotted at once. The frame and captions come last because they need
 * the collected values. Points and statistics follow different rules, so a plotted record may be
 * missing from the captions.
 */
#include "engine/results/charts/OffsetScatter.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/LogWriter.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/results/charts/StatisticsCaption.h"
#include "engine/results/legacy/compressed/SplitOffsets.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/StoreAccess.h"
#include "engine/results/legacy/statistics/ResultStatistics.h"
#include "engine/results/links/OlderInspectionLink.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace
{

namespace scol = OlderColumn;

constexpr int kMostScatterPoints = 3000;
constexpr std::size_t kScatterStencilRoom = 14;
constexpr int kStraightSkew = 1800;

struct ScatterValues
{
    std::vector<int> xs;
    std::vector<int> ys;
    std::vector<int> skews;
};

// Decides whether a record gets a point. The index must be its place among the committed records,
// since is_off_centre is asked about that index.
bool ScatterShows(const ResultRecord& r, int index, const std::string& stencil)
{
    using namespace kyv::results;
    if (IntOf(r, scol::Counted) <= 0)
        return false;
    const std::string type = DeviceType(r);
    const char cls = type.empty() ? '\0' : type.front();
    if (cls == 'd' || cls == 'n' || cls == 'z')
        return false;
    // A record whose error flags are exactly 0x1 skips the stencil test, so it can appear whatever
    // stencil is chosen.
    if (IntOf(r, scol::Errors) != 0x1)
    {
        if (!stencil.empty() && stencil.front() == '*')
        {
            if (cls == 'p' && stencil.size() > 1 && stencil[1] == 'p')
                return false;
        }
        else if (Feeder(r).substr(0, kScatterStencilRoom) != stencil)
            return false;
    }
    return IntOf(r, scol::Presence) != scol::NotMeasured && !is_off_centre(index);
}

// The offsets as the chart options orient them: 0x4 exchanges X and Y,
// 0x2 negates Y, 0x8 negates X.
std::pair<int, int> ScatterOriented(int x, int y)
{
    const int options = older_config().yFirst;
    // The exchange comes first, so the sign changes apply to the exchanged values: 30, 10 with
    // options 0x6 becomes 10, 30 and then 10, -30.
    if ((options & 0x4) != 0)
        std::swap(x, y);
    if ((options & 0x2) != 0)
        y = -y;
    if ((options & 0x8) != 0)
        x = -x;
    return {x, y};
}

void CollectScatterValues(ScatterValues& values, const ResultRecord& r, int x, int y)
{
    using namespace kyv::results;
    const int flags = IntOf(r, scol::Errors);
    const bool failuresOut = older_config().skewValues[1] != 0;
    // Flag 0x1 always keeps a record out of the statistics; other errors do so only when the
    // option is set.
    if ((flags & 0x1) != 0 || (flags != 0 && failuresOut))
        return;
    OlderInspectionLink& older = older_inspection_link();
    const bool byAspect = !TypeBeginsWith(r, 'p') || older.PasteAspectOption();
    // Bit 1 of the aspect lets X count and bit 2 lets Y count, so 3 takes both. Class "p" gets 3
    // unless the paste option is on.
    const int aspect = byAspect ? older.RowAspect(IntOf(r, scol::Row)) : 3;
    if ((aspect & 1) != 0)
        values.xs.push_back(x);
    if ((aspect & 2) != 0)
        values.ys.push_back(y);
    const int skew = IntOf(r, scol::Skew);
    // One entry is added for every collected record, whatever its aspect. The size of skews
    // therefore serves as the number of parts, and an empty list means there is nothing to
    // caption. A skew of 1800 is counted as 0.
    values.skews.push_back(skew == kStraightSkew ? 0 : skew);
}

void DrawScatterFrame(const ScatterValues& values, int left, int top, int right, int bottom,
                      const std::string& stencil, int scale, int colourX, int colourY,
                      int processWidthX, int processWidthY)
{
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    display_set_colour(3);
    display_line(cx, top, cx, bottom);
    display_line(left, cy, right, cy);
    display_set_colour(4);
    // The tolerance is divided by the same scale as the points, so the mark and the points can be
    // compared directly.
    const int radius = older_config().zFourth / scale;
    if (older_config().bulSecond != 0)
        display_box(cx - radius, cy - radius, cx + radius, cy + radius);
    else
        display_ellipse(cx, cy, radius, radius);
    if (stencil != "*")
    {
        display_set_colour(2);
        dsp_str(
            FormatText("%-5s  %3d parts", stencil.c_str(), static_cast<int>(values.skews.size()))
                .c_str(),
            cx - 50, top - 26);
    }
    display_set_colour(colourX);
    draw_statistics_caption(values.xs.data(), static_cast<int>(values.xs.size()), "X", cx, top - 10,
                            processWidthX);
    display_set_colour(colourY);
    draw_statistics_caption(values.ys.data(), static_cast<int>(values.ys.size()), "Y", cx, top + 6,
                            processWidthY);
    if (older_config().skewValues[0] != 0)
    {
        display_set_colour(4);
        draw_statistics_caption(values.skews.data(), static_cast<int>(values.skews.size()), "Theta",
                                cx, top + 22, 0);
    }
}

} // namespace

int draw_offset_scatter(int left, int top, int right, int bottom, const std::string& stencil,
                        int colourX, int colourY, int processWidthX, int processWidthY)
{
    using namespace kyv::results;
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    // Microns per pixel: a rectangle less than 200 pixels high shows twice the range per pixel.
    const int scale = bottom - top < 200 ? 4 : 2;
    const std::vector<ResultRecord> records = CommittedRecords();
    const int committed = static_cast<int>(records.size());
    // Thins large boards evenly instead of cutting off their end: 3001 records give a step of 2
    // and 1501 visits, while 3000 records are all visited.
    const int step = committed > kMostScatterPoints ? committed / kMostScatterPoints + 1 : 1;

    ScatterValues values;
    int plotted = 0;
    int index = 0;
    for (; index < committed && plotted < kMostScatterPoints; index += step)
    {
        const ResultRecord& r = records[static_cast<std::size_t>(index)];
        if (!ScatterShows(r, index, stencil))
            continue;
        const auto [x, y] = ScatterOriented(ResultXMicrons(r), ResultYMicrons(r));
        CollectScatterValues(values, r, x, y);
        display_set_colour(IntOf(r, OlderColumn::Errors) != 0 ? 1 : 2);
        // Screen rows grow downwards, so Y is subtracted to show positive offsets above the
        // centre.
        display_ellipse(cx + x / scale, cy - y / scale, 2, 2);
        ++plotted;
    }
    if (!values.skews.empty())
        DrawScatterFrame(values, left, top, right, bottom, stencil, scale, colourX, colourY,
                         processWidthX, processWidthY);
    // With a step above 1 this can lie past the last record: 3001 records end at 3002.
    return index;
}
