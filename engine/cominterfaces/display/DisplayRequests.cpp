// The display's two asynchronous requests: the pseudo-live view and the
// animated wind chart.

#include "engine/cominterfaces/display/CIDisplay.h"

#include "engine/cominterfaces/links/ResultChartsLink.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/Shading.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/machineio/status/ProcessStates.h"

#include <chrono>
#include <memory>
#include <thread>

namespace
{

// A picture about every period: the stop is polled for a period, then the
// picture shown stays for one.
constexpr int kLivePeriodMilliseconds = 150;
constexpr int kColourDisplayMode = 3;

CBaseDisplay* LiveDisplay()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetDisplay() : nullptr;
}

// The colour mode is read for each picture, so a change during the live view shows in the next
// one. Without a display the plain branch still snaps, and only the refresh is left out.
void ShowLivePicture()
{
    CBaseDisplay* display = LiveDisplay();
    if (display != nullptr && display->ColourMode() == kColourDisplayMode)
    {
        acquisition_link().SnapAndShow(3);
        display->UpdateAll();
        redraw_graphics();
    }
    else
    {
        acquisition_link().SnapAndShow(1);
        show_focus_metric();
    }
    if (display != nullptr)
        display->Refresh();
}

// The control of the request's own guard goes first; the global one serves a request without a
// guard. The live view tests the result for null before using it.
CControl* RequestControl(CAsynchRequest& request)
{
    return request.Guard() != nullptr ? request.Guard()->Control() : TheControl();
}

} // namespace

int CIDisplay::StartPsuedoLive(int* requestId, CRequestGuard& admission)
{
    admission.SubmitAsynch(std::make_unique<CAsynchRequest>(), &CIDisplay::StartPsuedoLiveRequest,
                           requestId);
    return 0;
}

void CIDisplay::StartPsuedoLiveRequest(CAsynchRequest& request)
{
    CControl* control = RequestControl(request);
    acquisition_link().SnapAndShow(1);
    // Without a control the loop is skipped, as nothing could stop it, and only the first and last
    // pictures are taken. A stop that comes during the sleep is noticed at the next wait, after
    // the current picture has had its time.
    while (control != nullptr && control->WaitForStopOrKill(false, kLivePeriodMilliseconds) == 0)
    {
        ShowLivePicture();
        std::this_thread::sleep_for(std::chrono::milliseconds(kLivePeriodMilliseconds));
    }
    // The last picture without the live overlays.
    clear_graphics_list();
    acquisition_link().SnapAndShow(1);
    if (CBaseDisplay* display = LiveDisplay())
        display->Refresh();
}

int CIDisplay::StartAnimatedWindChart(int Start, int Length, int iterations, int* requestId,
                                      CRequestGuard& admission)
{
    // The body receives a plain CAsynchRequest reference, so the chart's values travel in the
    // derived type. The body casts back to it without a check, so this method must submit exactly
    // this type.
    auto request = std::make_unique<CWindChartRequest>();
    request->start = Start;
    request->length = Length;
    request->iterations = iterations;
    admission.SubmitAsynch(std::move(request), &CIDisplay::StartAnimatedWindChartRequest,
                           requestId);
    return 0;
}

void CIDisplay::StartAnimatedWindChartRequest(CAsynchRequest& request)
{
    CWindChartRequest& chart = static_cast<CWindChartRequest&>(request);
    // The status is marked in use before the first chart, and SetStatus(0) follows the loop
    // whichever condition ended it.
    set_status_machine_in_use();
    ResultChartsLink& charts = result_charts_link();
    // At least once, also for no iterations.
    for (;;)
    {
        const int ended = charts.AnimateWindChart(chart.start, chart.length, chart.chartMode);
        --chart.iterations;
        // The count is lowered before this test: 3 iterations give three runs, while 0 or -5 gives
        // one. A nonzero result from the chart or an interrupted wait ends the loop earlier.
        if (ended != 0 || check_wait_interrupted() == -1 || chart.iterations <= 0)
            break;
    }
    SetStatus(0);
    refresh_screen();
}
