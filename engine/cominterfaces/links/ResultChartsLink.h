#pragma once
// The result charts the display object asks of the results code: the
// results graph of the last board, the bulls-eye grid and one pass of the
// animated report replay. Until the results code installs the link none is
// drawn (logged once) and the replay ends at once.

#include "engine/frame/links/LinkSlot.h"

struct ResultChartsLink
{
    virtual ~ResultChartsLink() = default;
    virtual void HalvaroGraph();
    virtual void DrawBullseyeCharts();
    // One pass of the replay: non-zero when a stop request ended it.
    virtual int AnimateWindChart(int start, int length, int chartMode);
};

ResultChartsLink& result_charts_link();
LinkInstallation<ResultChartsLink> install_result_charts_link(ResultChartsLink& link);
