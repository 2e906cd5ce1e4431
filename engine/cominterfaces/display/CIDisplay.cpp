// The synchronous display methods: snaps, clear, layout, zoom, fit, the
// drawing of results and charts, and the CAD verification count.

#include "engine/cominterfaces/display/CIDisplay.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/aof/CurrentDevice.h"
#include "engine/cominterfaces/display/ComponentZoom.h"
#include "engine/cominterfaces/links/OperatorEditsLink.h"
#include "engine/cominterfaces/links/ResultChartsLink.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/module/ResultsModule.h"

namespace
{

constexpr int kWindChartMode = 10;
constexpr int kZoomTimesOne = 1;

CBaseDisplay* ShownDisplay()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetDisplay() : nullptr;
}

// A picture for the display: one image into the first buffer, copied into
// the display image, or (colour, and whenever the frame store delivers
// 24-bit images of 8-bit planes) three images under the application's
// primary, secondary and tertiary lights into the three colour planes.
void SnapForDisplay(bool colour)
{
    clear_screen();
    if (CBaseFS* frameStore = TheFrameStore())
    {
        const CBaseFS::UseClaim claim = frameStore->TryClaim("Display snap");
        if (claim.owns_lock())
            frameStore->ColourSnap(colour ? 1 : 0);
    }
    if (CBaseDisplay* display = ShownDisplay())
    {
        display->UpdateAll();
        display->Refresh();
    }
}

// The rows of one panel as loaded from the view file, before the rows of
// further panels were replicated.
int RowsPerPanel()
{
    return real_c_row;
}

} // namespace

int CIDisplay::SetListBox(int /*listBox*/)
{
    return 0;
}

int CIDisplay::Snap()
{
    SnapForDisplay(false);
    return 0;
}

int CIDisplay::ThreeColourSnap()
{
    SnapForDisplay(true);
    return 0;
}

int CIDisplay::Clear()
{
    if (CBaseDisplay* display = ShownDisplay())
    {
        display->Clear();
        display->Refresh();
    }
    return 0;
}

int CIDisplay::DrawBoardLayout(int NumOfBox)
{
    if (InspectionUnit* unit = Services().units.InitialisedUnit())
    {
        // During a CAD verification the boxes are drawn where the stage's
        // steps shifted them; other drawings of the plan are not shifted.
        const kyv::cominterfaces::TablePoint shift = CadOverlayShift();
        unit->SetCadOverlayOffset(shift.x, shift.y);
        unit->DrawPlanOverlay(0, 1, "RefDes", NumOfBox, false, false, 1.0);
        unit->SetCadOverlayOffset(0, 0);
        return 0;
    }
    clear_screen();
    show_board_summary(0, get_at_a_view(scan_context().fiducials));
    return 0;
}

void CIDisplay::ApplyZoom(int factor)
{
    if (factor == kZoomTimesOne)
        zoom_current_component(0);
    if (CBaseDisplay* display = ShownDisplay())
        display->ZoomCentre(factor);
}

int CIDisplay::Zoom(int factor)
{
    ApplyZoom(factor);
    return 0;
}

int CIDisplay::ZoomCurrentLocation(int /*factor*/)
{
    zoom_current_component(1);
    return 0;
}

int CIDisplay::ZoomAtPoint(int x, int y, int factor)
{
    operator_edits_link().MoveStageToImagePoint(x, y);
    ApplyZoom(factor);
    return 0;
}

int CIDisplay::DisplayAllOfFrame()
{
    if (CBaseDisplay* display = ShownDisplay())
        display->FitToWindow();
    return 0;
}

int CIDisplay::DrawInspectionResults(bool DrawResults, const std::string& RefDes)
{
    if (DrawResults)
    {
        InspectionUnit* unit = Services().units.InitialisedUnit();
        if (unit == nullptr)
            return 0;
        unit->DrawPlanOverlay(1, 0, RefDes, 0, false, false, 1.0);
        set_current_device_name(RefDes, "IDisplay::DrawInspectionResults");
        return 0;
    }
    if (CBaseDisplay* display = ShownDisplay())
        display->Clear();
    // The graph of one panel: the row count is that of one panel while it
    // draws, and put back afterwards.
    const int rowsPerPanel = RowsPerPanel();
    const int saved = older_results_module().With(
        [&](kyv::results::ResultsModuleState& s)
        {
            const int rows = s.locations.rowCount;
            s.locations.rowCount = rowsPerPanel;
            return rows;
        });
    result_charts_link().HalvaroGraph();
    older_results_module().With([&](kyv::results::ResultsModuleState& s)
                                { s.locations.rowCount = saved; });
    return 0;
}

int CIDisplay::DrawErrorImages()
{
    finish_board();
    return 0;
}

int CIDisplay::DrawWindChart()
{
    refresh_board_display(kWindChartMode);
    return 0;
}

int CIDisplay::DrawBullsEyeCharts()
{
    result_charts_link().DrawBullseyeCharts();
    return 0;
}

int CIDisplay::CADVerification2D(int NumOfBox)
{
    if (NumOfBox != 0)
        Services().view.ResetCadOverlay();
    m_nCADVerificationBoxes.store(NumOfBox);
    return 0;
}

kyv::cominterfaces::TablePoint CIDisplay::CadOverlayShift() const
{
    if (CadVerificationBoxes() == 0)
        return {};
    const kyv::cominterfaces::ViewState::CadOverlayOffset offset = Services().view.CadOverlay();
    return kyv::cominterfaces::DisplayStepToTable(offset.dx, offset.dy, older_paste_scales());
}
