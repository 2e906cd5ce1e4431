#pragma once
// The display object's result charts, drawn by the results code's charts.

#include "engine/cominterfaces/links/ResultChartsLink.h"

class ResultChartsForDisplay : public ResultChartsLink
{
public:
    void HalvaroGraph() override;
    void DrawBullseyeCharts() override;
    int AnimateWindChart(int start, int length, int chartMode) override;
};
