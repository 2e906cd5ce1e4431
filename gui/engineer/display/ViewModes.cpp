// The main display's view modes of frmEngineer: one switch that records
// the mode, checks its command tool and tells the engine what to draw.

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/links/SetupToolLinks.h"
#include "gui/engineer/window/EngineerTools.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/stage/DisplayHelpers.h"

namespace gui
{

namespace
{

constexpr int kTimesOne = 1;

// Holds the window's own tool clicks off while it sets a tool's state; the
// flag is back to false however the scope ends.
class SuppressToolClick
{
public:
    explicit SuppressToolClick(bool& flag) : flag_(flag) { flag_ = true; }
    ~SuppressToolClick() { flag_ = false; }
    SuppressToolClick(const SuppressToolClick&) = delete;
    SuppressToolClick& operator=(const SuppressToolClick&) = delete;

private:
    bool& flag_;
};

} // namespace

void frmEngineer::SetViewMode(int mode, bool toolbarOnly)
{
    General::SetDisplayMousePointer(lastMouseX, lastMouseY, *picMainDisplay_);
    if (displayViewMode == kViewEntireFrame)
        StartupClient().Zoom(kTimesOne);
    displayViewMode = mode;
    {
        SuppressToolClick suppress(suppressToolClick);
        ToolClickGuard guard(*SSActiveToolBars1);
        // A mode without a tool here (the error images, the stored-only
        // modes) asks for a tool the bar does not hold: nothing happens.
        SSActiveToolBars1->Tools(ViewModeTool(mode)).SetState(1);
    }
    if (toolbarOnly)
        return;
    const StartupClient startup;
    const EngineerClient engineer;
    const auto showDisplayStrip = [this]
    {
        picToolBar->show();
        picTextEditor->hide();
    };
    switch (mode)
    {
    case kViewCamera:
        picMainDisplay_->show();
        rtxTextDisplay->hide();
        startup.Snap();
        showDisplayStrip();
        startup.CADVerification2D(0);
        break;
    case kViewBoardGraphic:
        picMainDisplay_->show();
        startup.DrawBoardLayout(0);
        General::SetMagnifyCursor(true);
        showDisplayStrip();
        break;
    case kViewErrorImages:
        picMainDisplay_->show();
        engineer.DrawErrorImages();
        showDisplayStrip();
        break;
    case kViewResults:
    case kViewCharts:
        picMainDisplay_->show();
        engineer.DrawInspectionResults(mode == kViewResults, QStringLiteral("RefDes"));
        General::SetMagnifyCursor(true);
        showDisplayStrip();
        break;
    case kViewWindChart:
    case kViewWindChartAnimated:
        ShowWindChart(mode == kViewWindChartAnimated);
        break;
    case kViewTextEditor:
        rtxTextDisplay->setPlainText(QString());
        Set_Current_Text_File(QString());
        picMainDisplay_->hide();
        rtxTextDisplay->show();
        picToolBar->hide();
        picTextEditor->show();
        break;
    case kViewEntireFrame:
        picMainDisplay_->show();
        engineer.DisplayAllOfFrame();
        startup.Snap();
        showDisplayStrip();
        startup.CADVerification2D(0);
        break;
    case kViewDeveloperTools:
        showDisplayStrip();
        break;
    case kView2D:
        stageKeysActive = true;
        engineer.GotoViewOfDeposits(currentLocation);
        startup.CADVerification2D(0);
        break;
    case kView2DCadVerification:
        picMainDisplay_->show();
        startup.CADVerification2D(1);
        General::SetMagnifyCursor(true);
        break;
    case kViewPickAreaToVerify:
        picMainDisplay_->show();
        startup.DrawBoardLayout(1);
        boardLayoutBoxCount = 1;
        General::SetMagnifyCursor(true);
        break;
    default:
        break; // 3-D inspection and the modes without a view of their own
    }
}

// The static wind chart is the engine's drawing of the stored results. The
// animated one plays the report files the set-up screens' dialog asks for,
// proposing the last accepted run's values; without that dialog the view
// switches the display only.
void frmEngineer::ShowWindChart(bool animated)
{
    TraceScope trace("frmEngineer::ShowWindChart", Procedure::Sub, "Entering with parameters (%)",
                     animated);
    picMainDisplay_->show();
    picTextEditor->hide();
    picToolBar->show();
    if (animated)
        return StartAnimatedWindChart();
    EngineerClient().DrawWindChart();
    General::SetMagnifyCursor(true);
}

void frmEngineer::StartAnimatedWindChart()
{
    WindChartAnimationLink* dialog = SeamOf<WindChartAnimationLink>().Find();
    if (!dialog)
        return General::TraceLog("frmEngineer::ShowWindChart", 0,
                                 QStringLiteral("the animation dialog is not available"), {});
    const WindChartAnimation chosen = dialog->GetParameterData(windChartParameters_);
    if (!chosen.animate)
        return;
    windChartParameters_ = {chosen.start, chosen.boards, chosen.repetitions};
    EngineerClient().StartAnimatedWindChart(chosen.start, chosen.boards, chosen.repetitions);
}

} // namespace gui
