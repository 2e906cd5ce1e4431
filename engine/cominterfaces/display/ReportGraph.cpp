/*
 * Draws named series of a report as one graph inside a rectangle of the display. The series found
 * by name go into one plot, which derives a common scale from all of them, so their curves can be
 * compared. Axes are drawn first, then thresholds, then curves, which therefore lie on top. Title,
 * units and point labels come from the first series found.
 */
#include "engine/cominterfaces/display/ReportGraph.h"

#include "engine/frame/log/LogWriter.h"
#include "engine/image/display/BaseDisplay.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kAxesColour = DISPLAY_WHITE;
constexpr int kThresholdColour = DISPLAY_YELLOW;
// Room round the plot: the value labels on the left, the title above, the
// point labels and the x-axis label below.
constexpr int kValueRoom = 44;
constexpr int kTitleRoom = 12;
constexpr int kLabelRoom = 24;
constexpr int kCharWidth = 8;
constexpr int kDash = 5;
constexpr int kDashGap = 2;
constexpr int kMark = 2;

struct Range
{
    double low = 0;
    double high = 0;
};

// Adds 5 % of the span at each end, so the extremes keep off the plot's edges: 10 to 30 becomes 9
// to 31. A flat range grows by 1 each way, 7 to 7 becoming 6 to 8, which keeps Y() from dividing
// by zero.
Range Widened(Range r)
{
    if (r.high - r.low <= 0)
        return {r.low - 1, r.high + 1};
    const double margin = (r.high - r.low) * 0.05;
    return {r.low - margin, r.high + margin};
}

class Plot
{
public:
    Plot(const GraphRect& rect, const std::vector<const CGraphSeries*>& series)
        : m_left(rect.left + kValueRoom), m_top(rect.top + kTitleRoom), m_right(rect.right),
          m_bottom(rect.bottom - kLabelRoom)
    {
        bool anyX = false, anyY = false;
        const auto take = [](Range& r, bool& any, double v)
        {
            // The first value replaces the initial 0, so values far from 0 do not stretch the
            // range down to it.
            r.low = any ? std::min(r.low, v) : v;
            r.high = any ? std::max(r.high, v) : v;
            any = true;
        };
        for (const CGraphSeries* s : series)
        {
            for (const GraphPoint& p : s->points)
            {
                take(m_x, anyX, p.x);
                // A missing point counts for x, because Curve still marks its place, but its y
                // must not affect the value scale.
                if (!p.missing)
                    take(m_y, anyY, p.y);
            }
            // The limits widen the value scale too, so their lines stay inside the plot even when
            // the measured values are far from them.
            if (s->thresholdsSet)
            {
                take(m_y, anyY, s->upper);
                take(m_y, anyY, s->lower);
            }
        }
        // With no values or limits the scale is 0 to 1. The x range is not widened, so X() has to
        // handle a zero span itself.
        m_y = anyY ? Widened(m_y) : Range{0, 1};
    }

    // The rectangle must be more than 44 pixels wide and more than 36 high for anything to remain
    // beside the label room.
    bool Drawable() const { return m_right > m_left && m_bottom > m_top; }
    // x runs from right to left: the smallest lies on the right edge. With the plot from 44 to 244
    // and x from 0 to 10, x 2 gives 204. If all points share one x, they land in the middle.
    int X(double x) const
    {
        if (m_x.high - m_x.low <= 0)
            return (m_left + m_right) / 2;
        return static_cast<int>(
            std::lround(m_right - (x - m_x.low) / (m_x.high - m_x.low) * (m_right - m_left)));
    }
    // Display y grows downwards, so the offset is taken from the bottom and higher values come
    // nearer the top.
    int Y(double y) const
    {
        return static_cast<int>(
            std::lround(m_bottom - (y - m_y.low) / (m_y.high - m_y.low) * (m_bottom - m_top)));
    }

    void Axes(CBaseDisplay& display, const CGraphSeries& first, const GraphRect& rect) const
    {
        display.SetColour(kAxesColour);
        const std::string title =
            first.units.empty() ? first.name : first.name + " (" + first.units + ")";
        display.DrawText(rect.left, rect.top, title.c_str());
        display.DrawLine(m_left, m_top, m_left, m_bottom);
        display.DrawLine(m_left, m_bottom, m_right, m_bottom);
        display.DrawText(rect.left, m_top, FormatText("%.1f", m_y.high).c_str());
        display.DrawText(rect.left, m_bottom - kTitleRoom, FormatText("%.1f", m_y.low).c_str());
        // Point labels from the newest leftwards, each only where it has room.
        int freeRight = m_right + kValueRoom;
        for (const GraphPoint& p : first.points)
        {
            const int width = static_cast<int>(p.label.size()) * kCharWidth;
            const int left = X(p.x) - width / 2;
            // This relies on points whose x rises along the list, so that labels proceed
            // leftwards. A label of 3 characters centred at 200 covers 188 to 212; the next may
            // then end at 180 at most, or it is skipped.
            if (p.label.empty() || left + width > freeRight)
                continue;
            display.DrawText(left, m_bottom + 2, p.label.c_str());
            freeRight = left - kCharWidth;
        }
        if (!first.xAxisLabel.empty())
        {
            const int width = static_cast<int>(first.xAxisLabel.size()) * kCharWidth;
            display.DrawText((m_left + m_right - width) / 2, m_bottom + kLabelRoom / 2,
                             first.xAxisLabel.c_str());
        }
    }

    void Curve(CBaseDisplay& display, const CGraphSeries& s) const
    {
        display.SetColour(s.colour);
        const GraphPoint* previous = nullptr;
        for (const GraphPoint& p : s.points)
        {
            const int x = X(p.x);
            if (p.missing)
            {
                // A missing point is a small cross on the x axis. Clearing previous breaks the
                // curve there, so no line bridges the gap.
                display.DrawLine(x - kMark, m_bottom - kMark, x + kMark, m_bottom + kMark);
                display.DrawLine(x - kMark, m_bottom + kMark, x + kMark, m_bottom - kMark);
                previous = nullptr;
                continue;
            }
            const int y = Y(p.y);
            if (previous != nullptr)
                display.DrawLine(X(previous->x), Y(previous->y), x, y);
            display.DrawBox(x - kMark, y - kMark, x + kMark, y + kMark);
            previous = &p;
        }
    }

    void Thresholds(CBaseDisplay& display, const CGraphSeries& s) const
    {
        if (!s.thresholdsSet)
            return;
        display.SetColour(kThresholdColour);
        for (const double value : {s.upper, s.lower})
        {
            const int y = Y(value);
            // Each dash is 5 pixels long and starts 7 after the one before; the last is cut at the
            // plot's right edge.
            for (int x = m_left; x < m_right; x += kDash + kDashGap)
                display.DrawLine(x, y, std::min(x + kDash, m_right), y);
        }
    }

private:
    int m_left, m_top, m_right, m_bottom;
    Range m_x, m_y;
};

} // namespace

void CReportGraph::DrawSeriesList(CBaseDisplay& display, const std::vector<std::string>& names,
                                  const GraphRect& rect) const
{
    std::vector<const CGraphSeries*> chosen;
    for (const std::string& name : names)
    {
        // Names without a series are skipped and the order of the names is kept. The pointers
        // refer into m_series and serve only during this call.
        const auto found = std::find_if(m_series.begin(), m_series.end(),
                                        [&](const CGraphSeries& s) { return s.name == name; });
        if (found != m_series.end())
            chosen.push_back(&*found);
    }
    if (chosen.empty())
        return;
    const Plot plot(rect, chosen);
    if (!plot.Drawable())
        return;
    plot.Axes(display, *chosen.front(), rect);
    for (const CGraphSeries* s : chosen)
        plot.Thresholds(display, *s);
    for (const CGraphSeries* s : chosen)
        plot.Curve(display, *s);
}

void CReportGraph::DrawSeries(CBaseDisplay& display, const std::string& name,
                              const GraphRect& rect) const
{
    DrawSeriesList(display, {name}, rect);
}
