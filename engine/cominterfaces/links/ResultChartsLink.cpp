/*
 * Keeps the slot for the result charts and the fallbacks that log and draw nothing.
 */
#include "engine/cominterfaces/links/ResultChartsLink.h"

#include "engine/results/ResultsLog.h"

namespace
{

constinit LinkSlot<ResultChartsLink> resultChartsSlot;

} // namespace

void ResultChartsLink::HalvaroGraph()
{
    KYV_RESULTS_OFF_ONCE("the results graph");
}

void ResultChartsLink::DrawBullseyeCharts()
{
    KYV_RESULTS_OFF_ONCE("the bulls-eye charts");
}

int ResultChartsLink::AnimateWindChart(int, int, int)
{
    KYV_RESULTS_OFF_ONCE("the animated wind chart");
    // Non-zero reads as a stop request, so a caller that repeats passes ends its replay after the
    // first.
    return 1;
}

ResultChartsLink& result_charts_link()
{
    return resultChartsSlot.Get();
}

LinkInstallation<ResultChartsLink> install_result_charts_link(ResultChartsLink& link)
{
    return resultChartsSlot.Install(link);
}
