#pragma once
// The history graph of the last reports: series of points (one per report,
// x the report's index, 0 the newest) drawn into a rectangle of the display,
// scaled to fit their values and thresholds. A missing point is marked on
// the x axis and breaks the curve; the newest report is on the right.

#include <string>
#include <vector>

class CBaseDisplay;

struct GraphPoint
{
    double x = 0;
    double y = 0;
    std::string label;
    bool missing = false;
};

struct GraphRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CGraphSeries
{
public:
    std::string name;
    std::string xAxisLabel;
    std::string units;
    int colour = 1; // the display's overlay colour index
    bool thresholdsSet = false;
    double upper = 0;
    double lower = 0;
    std::vector<GraphPoint> points;

    void AddPoint(double x, double y, const std::string& label, bool missing)
    {
        points.push_back({x, y, label, missing});
    }
    void SetThresholds(double upperValue, double lowerValue)
    {
        upper = upperValue;
        lower = lowerValue;
        thresholdsSet = true;
    }
};

class CReportGraph
{
public:
    void AddSeries(const CGraphSeries& series) { m_series.push_back(series); }
    // The named series together on one pair of axes (names not added are
    // passed over); the first one's name, units and labels title the graph.
    void DrawSeriesList(CBaseDisplay& display, const std::vector<std::string>& names,
                        const GraphRect& rect) const;
    void DrawSeries(CBaseDisplay& display, const std::string& name, const GraphRect& rect) const;

private:
    std::vector<CGraphSeries> m_series;
};
