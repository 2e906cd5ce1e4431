// The main display's mouse on frmEngineer: what a press, a movement, a
// release, a double click and a drop on picMainDisplay do in each view mode
// and machine state.

#include "gui/dialogs/client/DialogsClient.h"
#include "gui/dialogs/drawbox/DrawBox.h"
#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/engineer/window/EngineerTools.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/resources/DisplayCursors.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/stage/DisplayHelpers.h"

#include "Veskor/VeskorTypes.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace gui
{

namespace
{

// Set by a left press that picked a location on the board graphic. A later right press in this
// mode takes its location from the panel's deposit name instead of asking the engine about the
// point.
constexpr int kLocationChosen = 16;
constexpr int kThresholdView = 10;
constexpr int kBandUserTag = 1;
// A band must reach further than this from its start on both axes.
constexpr int kBandSlack = 3;

// The views in which a press picks a location from the drawn board; the press handler also refuses
// these while the engine is offline.
bool ChoosesOnBoardGraphic(int mode)
{
    return mode == kViewBoardGraphic || mode == kViewResults;
}

bool PansAtEdges(int mode)
{
    return mode == kViewCamera || mode == kViewEntireFrame || mode == kView2DCadVerification;
}

// The stage direction of the edge band the pointer last crossed (top,
// bottom, right, left), in the engine's compass on the display (east is
// screen right); nothing for any other value.
std::optional<int> PanDirectionOfEdge(int edge)
{
    switch (edge)
    {
    case 3:
        return kyvN;
    case 4:
        return kyvS;
    case 5:
        return kyvE;
    case 6:
        return kyvW;
    default:
        return std::nullopt;
    }
}

// Rounds to the nearest pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3, where a plain
// cast would give 2 and -2.
int Whole(float value)
{
    return static_cast<int>(std::lround(value));
}

// The position tooltip asks the engine at most once per pass of the event
// loop, however many movements the pass delivers.
bool tooltipAskedThisPass = false;

// The first caller in a pass gets true and queues a zero-length timer that clears the flag once
// control is back in the event loop. Calls before that get false, so a burst of movements costs
// one request to the engine.
bool TakeTooltipTurn()
{
    if (tooltipAskedThisPass)
        return false;
    tooltipAskedThisPass = true;
    QTimer::singleShot(0, [] { tooltipAskedThisPass = false; });
    return true;
}

} // namespace

// Lists the modes that are not camera views, so a newly added mode counts as one until it is named
// here. That matters for the position tooltip and for the location a right press starts with.
bool frmEngineer::IsCameraView() const
{
    switch (displayViewMode)
    {
    case kViewBoardGraphic:
    case kViewResults:
    case kViewWindChart:
    case kThresholdView:
    case kViewWindChartAnimated:
        return false;
    default:
        return true;
    }
}

// Stores the point, drops presses that the mode or machine state does not allow, and gives an open
// colour tool precedence. After that, a right press finds its location and may open a pop-up,
// another button goes to the left handler, and a press that neither has finished may pan the
// stage.
void frmEngineer::picMainDisplay_MouseDown(int button, float x, float y)
{
    TraceScope trace("frmEngineer::picMainDisplay_MouseDown", Procedure::Sub,
                     "Entering with parameters (%, %, %)", button, x, y);
    // Stored ahead of all the checks, because the zoom-at-point commands read this position later,
    // even after a press that was refused here.
    mouseDownX = Whole(x);
    mouseDownY = Whole(y);
    if (engineOffline && ChoosesOnBoardGraphic(displayViewMode))
    {
        ShowMessage(TextOrEmpty(1754), 0, QString());
        return trace.Exit();
    }
    if (systemState != kyvWaitingForBoard && systemState != kyvErrorOnBoard)
        return trace.Exit();
    // The animated wind chart shows no board: a press there asks the engine
    // nothing (it would move the stage to whatever location is nearest).
    if (displayViewMode == kViewErrorImages || displayViewMode == kViewWindChartAnimated)
        return trace.Exit();
    // While a colour tool is listening, it takes the press whole: no location is chosen, no pop-up
    // opens and the stage stays still.
    if (ColourPickLink* colour = SeamOf<ColourPickLink>().Find())
    {
        colour->SetXYPositions(static_cast<short>(mouseDownX), static_cast<short>(mouseDownY));
        return trace.Exit();
    }
    const EngineerClient engineer;
    if (button == 1 && ChoosesOnBoardGraphic(displayViewMode))
    {
        const QString location =
            engineer.LocationOnBoardGraphic(mouseDownX, mouseDownY, QStringLiteral(" "));
        StartupClient().SetCurrentComponent(location, kyvLocation);
        DisplayCurrentData(true, location);
        // Changed last, after the location is current and shown. The rest of this same press
        // already sees the new mode.
        displayViewMode = kLocationChosen;
    }
    else if (button == 2)
    {
        // Stays empty unless a branch below fills it, and an empty location is what can send the
        // right handler to the fiducial pop-up.
        QString location;
        if (engineerPanelContent == 3 || (engineerPanelContent == 4 && !IsCameraView() &&
                                          !ChoosesOnBoardGraphic(displayViewMode)))
            location = selectedLocation;
        // The mode at the press decides the tests in this block, even if a call made on the way
        // changes displayViewMode. The right handler reads the member itself.
        const int mode = displayViewMode;
        if (ChoosesOnBoardGraphic(mode))
        {
            location = engineer.LocationOnBoardGraphic(mouseDownX, mouseDownY,
                                                       QStringLiteral("LocationOnly"));
            StartupClient().SetCurrentComponent(location, kyvLocation);
            DisplayCurrentData(true, location);
            selectedLocation = location;
        }
        if (mode == kLocationChosen)
            selectedLocation = location = ValuePanel("DepositName").Caption();
        // The selected location comes first and the panel's deposit name is the fallback. For
        // kView2D the result is replaced below by the location at the point; for kViewInspect3D it
        // stands.
        if (mode == kView2D || mode == kViewInspect3D)
            location =
                selectedLocation.isEmpty() ? ValuePanel("DepositName").Caption() : selectedLocation;
        if (mode == kViewCharts || mode == kViewWindChart)
            return trace.Exit();
        if (mode == kViewCamera || mode == kView2D || mode == kView2DCadVerification)
        {
            // The engine looks up what lies under the pointer. A hit moves the stage there and is
            // kept in clickedLocation, which the inspect command uses later; a miss clears both
            // that and the panel, so no earlier deposit appears to belong to this press.
            location = engineer.LocationAtPoint(mouseDownX, mouseDownY);
            if (!location.isEmpty())
            {
                engineer.JogToComponentInCameraView(location, kyvLocation);
                DisplaySelectedComponentInfo();
                clickedLocation = location;
            }
            else
            {
                clickedLocation.clear();
                ClearPlacementData();
            }
            // Lets pending repaints through before a pop-up opens. Other handlers can run inside
            // this call, so members may have changed when it returns.
            QCoreApplication::processEvents();
        }
        if (picMainDisplay_MouseDownRight(location))
            return trace.Exit();
    }
    if (button != 2 && picMainDisplay_MouseDownLeft(x, y))
        return trace.Exit();
    // Panning needs the custom pointer, which the release handler sets back to 0; a press with an
    // ordinary pointer does not move the stage.
    if (PansAtEdges(displayViewMode) &&
        picMainDisplay_->property("MousePointer").toInt() == kCustomPointer)
    {
        stageKeysActive = true;
        // A corner records no edge, so a press there repeats the last edge's
        // direction.
        if (const std::optional<int> direction = PanDirectionOfEdge(panEdgeCursor))
            General::DoMove(*direction, kyvMedium);
    }
}

// Returns true when the fiducial pop-up has taken the press, and false to let the caller go on to
// edge panning. Each engine question runs under SkipOnError with its flag preset to false, so a
// failed question counts as "no".
bool frmEngineer::picMainDisplay_MouseDownRight(const QString& location)
{
    TraceScope trace("frmEngineer::picMainDisplay_MouseDownRight", Procedure::Function,
                     "Entering with parameters (%)", location);
    bool inFiducialFailure = false;
    SkipOnError([&inFiducialFailure] { inFiducialFailure = General::InFiducialFailure(); });
    // A fiducial failure leads here with or without a location. Otherwise it takes an empty
    // location or the CAD verification view, with SOIC mode off. For example, a press beside all
    // deposits in the camera view opens the pop-up when the machine waits for a board, but not in
    // kyvErrorOnBoard.
    if (inFiducialFailure ||
        ((location.isEmpty() || displayViewMode == kView2DCadVerification) && !soicModeActive))
    {
        if (!inFiducialFailure && systemState != kyvWaitingForBoard)
            return false;
        SkipOnError([this] { DisplayFiducialPopup(); });
        return true;
    }
    bool inAof = false;
    SkipOnError([&inAof] { inAof = General::InAOF(); });
    if (!inAof)
        SkipOnError([this, &location] { ManageClickOnLocation(location); });
    // Returns false even after the location's click was handled, so the caller still checks for an
    // edge pan.
    return false;
}

// Serves the threshold readout, the band and the insertion in turn; one press can reach all three.
// The result is true just when an insertion took the point, which keeps that press from also
// panning the stage.
bool frmEngineer::picMainDisplay_MouseDownLeft(float x, float y)
{
    TraceScope trace("frmEngineer::picMainDisplay_MouseDownLeft", Procedure::Function,
                     "Entering with parameters (%, %)", x, y);
    // A failure in the readout is skipped, so it does not stop the band or the insertion below.
    if (displayViewMode == kThresholdView)
        SkipOnError(
            [this]
            {
                const int threshold = EngineerClient().Threshold(mouseDownX, mouseDownY);
                if (ThresholdReadoutLink* page = SeamOf<ThresholdReadoutLink>().Find())
                    page->ShowThresholdText(TextOrEmpty(1182) + QString::number(threshold));
            });
    if (FormMod::IsTaggedFormLoaded(kBandUserTag, true))
        SkipOnError([this, x, y] { drawBoundingBox->StartDraw(x, y); });
    // The insertion takes display pixels: the engine converts the point
    // with the view it shows when the deposit is inserted.
    if (RefDesInsertLink* insertion = SeamOf<RefDesInsertLink>().Find())
    {
        insertion->SetXYDown(mouseDownX, mouseDownY);
        return true;
    }
    return false;
}

// Records the position before the state check, because the double click replays it and must find
// the latest point whatever the machine is doing.
void frmEngineer::picMainDisplay_MouseMove(float x, float y)
{
    lastMouseX = x;
    lastMouseY = y;
    // The turn is asked for last, so a movement in another view or with the position switched off
    // does not use it up.
    if (IsCameraView() && xyPositionShown && TakeTooltipTurn())
    {
        const QPoint table = DialogsClient().RealPoint(Whole(x), Whole(y));
        picMainDisplay_->setToolTip(
            QStringLiteral("LX = %1;  LY = %2").arg(table.x()).arg(table.y()));
    }
    if (systemState != kyvWaitingForBoard && systemState != kyvErrorOnBoard)
        return;
    if (drawBoundingBox && drawBoundingBox->started)
    {
        // Both axes must pass the slack: from (10, 10), a move to (14, 12) draws nothing, since 2
        // is not above 3, while (14, 14) does. This keeps a shaky click from starting a pan or a
        // band.
        if (std::abs(drawBoundingBox->startX - x) > kBandSlack &&
            std::abs(drawBoundingBox->startY - y) > kBandSlack)
        {
            // The table is jogged before the band is drawn, because the drawing needs the shift
            // and direction that the jog returns.
            const General::PanResult pan = General::JogXYTable(Whole(x), Whole(y), true);
            drawBoundingBox->Draw(x, y, pan.dx, pan.dy, pan.direction);
        }
        if (RefDesInsertLink* insertion = SeamOf<RefDesInsertLink>().Find())
            insertion->SetXYUp(Whole(lastMouseX), Whole(lastMouseY));
    }
    General::SetDisplayMousePointer(x, y, *picMainDisplay_);
}

// Ends the band, hands a usable one to the assistant, gives the insertion its end point and
// restores the pointer. With a colour tool listening, all of this is skipped.
void frmEngineer::picMainDisplay_MouseUp(int button, float x, float y)
{
    TraceScope trace("frmEngineer::picMainDisplay_MouseUp", Procedure::Sub,
                     "Entering with parameters (%, %, %)", button, x, y);
    releasePoint = QPointF(x, y);
    if (SeamOf<ColourPickLink>().Find())
        return trace.Exit();
    // Runs for each button, so a band is stopped even when the release is not handed on. The
    // assistant gets it just for button 1 and while the device editor is not loaded.
    const bool usableBand = picMainDisplay_MouseUp_Banding(x, y);
    if (button == 1 && usableBand && !FormMod::IsFormLoaded(QStringLiteral("frmDeviceEditor")))
        if (BandingLink* assistant = SeamOf<BandingLink>().Find())
            assistant->HandleBanding(*drawBoundingBox);
    if (RefDesInsertLink* insertion = SeamOf<RefDesInsertLink>().Find())
        insertion->SetXYUp(Whole(x), Whole(y));
    // The property and the real cursor are reset together: the press handler reads the property to
    // decide on edge panning, so a stale value would let the next press move the stage.
    picMainDisplay_->setProperty("MousePointer", 0);
    picMainDisplay_->unsetCursor();
}

bool frmEngineer::picMainDisplay_MouseUp_Banding(float x, float y)
{
    TraceScope trace("frmEngineer::picMainDisplay_MouseUp_Banding", Procedure::Function,
                     "Entering with parameters (%, %)", x, y);
    // Starts as false and is captured by reference, so an error inside the skipped step reports an
    // unusable band.
    bool usable = false;
    SkipOnError(
        [this, x, y, &usable]
        {
            if (!drawBoundingBox)
                return;
            if (FormMod::IsTaggedFormLoaded(kBandUserTag, true))
            {
                // The band is closed at the release point before its size is read. The limit is
                // strict on both sides: 4 by 4 is usable, 3 by 50 is not.
                drawBoundingBox->StopDraw(x, y);
                usable =
                    drawBoundingBox->Width > kBandSlack && drawBoundingBox->Height > kBandSlack;
            }
            // Takes a band that is too small off the display, and also one left over when no
            // tagged form is loaded.
            if (!usable)
                drawBoundingBox->SetVisible(false);
        });
    return usable;
}

// Qt sends the second press of a double click as a double-click event instead of a press, so it is
// replayed here as a left press at the last recorded position. Without this, every second quick
// click would be lost.
void frmEngineer::picMainDisplay_DblClick()
{
    TraceScope trace("frmEngineer::picMainDisplay_DblClick", Procedure::Sub);
    picMainDisplay_MouseDown(1, lastMouseX, lastMouseY);
}

} // namespace gui
