/*
 * Passes the display object's chart requests to the results code's drawing functions; only the
 * wind chart animation returns a value to the caller.
 */
#include "engine/program/results/ResultChartsForDisplay.h"

#include "engine/results/charts/ResultCharts.h"
#include "engine/results/charts/WindChartReplay.h"

void ResultChartsForDisplay::HalvaroGraph()
{
    halvaro_graph();
}

void ResultChartsForDisplay::DrawBullseyeCharts()
{
    draw_bullseye_charts();
}

int ResultChartsForDisplay::AnimateWindChart(int start, int length, int chartMode)
{
    return animate_wind_chart(start, length, chartMode);
}
