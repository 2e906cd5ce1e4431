/*
 * Turns GUI actions on the main display into engine calls, each through a StartupClient made for
 * that action, and keeps shared globals such as displayViewMode, stagePannedAway and panEdgeCursor
 * in step. Other windows are reached through links that may be absent: their steps are then
 * skipped, except that SetMagnifyCursor raises an error. Panning and the display's pointer use the
 * same edge test, so the pointer changes where a press would pan. Fiducial actions either retry a
 * failed inspection or send the engine to the fiducial, and the fiducial editor is told about a
 * set or visited fiducial.
 */
#include "gui/startup/stage/DisplayHelpers.h"

#include "gui/dialogs/forms/frmCommonControls.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/DisplayCursors.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/training/RW38General.h"

#include <QTimer>
#include <QWidget>

namespace gui::General
{

namespace
{

constexpr int kCameraView = 0;
constexpr int kEntireFrame = 7;
constexpr int kLocationInspection = 15;
constexpr int kCadVerification = 18;
constexpr int kGoingToFiducial = 17;

// Which borders a point is close to; two neighbouring flags together mean a corner.
struct Edges
{
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    bool Any() const { return left || right || top || bottom; }
};

Edges EdgesOf(double x, double y)
{
    // The comparisons are strict: with a width of 640, x = 49 is left and 50 is not, while 591 is
    // right and 590 is not. Points outside the view port also count as being at an edge.
    return {x<kPanEdge, x> viewPortWidth - kPanEdge, y<kPanEdge, y> viewPortHeight - kPanEdge};
}

// The engine's compass on the display: east is screen right (+x), south
// screen down (+y).
int PanDirection(const Edges& at)
{
    // At least one flag must be set, since a point at no edge would fall through to kyvE;
    // JogXYTable returns before that. Top and left together give kyvNW.
    if (at.top)
        return at.right ? kyvNE : at.left ? kyvNW : kyvN;
    if (at.bottom)
        return at.right ? kyvSE : at.left ? kyvSW : kyvS;
    return at.left ? kyvW : kyvE;
}

void ShowPointer(QWidget& picture, int cursor)
{
    // A cursor of 0 or less, or one without a shape, restores the default pointer. "MouseIcon"
    // then keeps its earlier number, so "MousePointer" has to be read first to know whether it
    // applies.
    const std::optional<QCursor> shape = cursor > 0 ? DisplayCursor(cursor) : std::nullopt;
    picture.setProperty("MousePointer", shape ? kCustomPointer : 0);
    if (shape)
    {
        picture.setProperty("MouseIcon", cursor);
        picture.setCursor(*shape);
    }
    else
        picture.unsetCursor();
}

// True once a banding pan has asked the engine in this pass of the event loop.
bool bandingMoveThisPass = false;

void UpdateFiducialEditor(int fiducial)
{
    if (FiducialEditorLink* editor = SeamOf<FiducialEditorLink>().Find())
        editor->UpdateForFiducial(fiducial);
}

} // namespace

void RetryAfterFiducialFailure()
{
    if (!InFiducialFailure())
        return;
    StartupClient().RetryInspection();
    if (FidFailEngineerLink* window = SeamOf<FidFailEngineerLink>().Find())
        window->Close();
}

void JogToComponent(const QString& location, int designator, bool openEditor, bool showInformation,
                    std::optional<bool> updateAssistant)
{
    TraceScope trace("General::JogToComponent", Procedure::Sub,
                     "Entering with parameters (%, %, %, %)", location, designator, openEditor,
                     showInformation);
    if (location.isEmpty())
        return trace.Exit();
    const StartupClient engine;
    // The entire-frame view keeps its zoom; every other mode goes back to times one before the
    // jog.
    if (displayViewMode != kEntireFrame)
        engine.Zoom(kyvTimesOne);
    engine.JogToComponent(location, designator);
    // Read after the jog, so that the type used below belongs to the new location and not to the
    // one left behind.
    const StartupClient::CurrentData data = engine.CurrentLocationData();
    if (DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find())
        editor->SetEditingGlobalType(false);
    RW38General::SetDeviceType(data.type, openEditor);
    TrainingAssistantLink* assistant = SeamOf<TrainingAssistantLink>().Find();
    // An omitted updateAssistant counts as false. The type "n0000" takes the general update, any
    // other type the retraining of this location.
    if (assistant && updateAssistant.value_or(false))
    {
        if (data.type == QLatin1String("n0000"))
            assistant->UpdateTrainingAssistant(1, QString(), QStringLiteral("False"), true);
        else
            assistant->UpdateReTrain(location, 0, false);
    }
    EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find();
    // The entire-frame and location-inspection modes survive a jog; from any other mode, such as
    // the one GotoFiducial sets, the engineer display returns to the camera view.
    if (engineer && displayViewMode != kEntireFrame && displayViewMode != kLocationInspection)
        engineer->SetViewMode(kCameraView, true);
    if (engineer && showInformation)
        engineer->DisplaySelectedComponentInfo();
    // Undoes the mark that JogXYTable sets when it pans. An empty location returns earlier and
    // leaves the mark as it was.
    stagePannedAway = false;
}

PanResult JogXYTable(int x, int y, bool dragging)
{
    TraceScope trace("General::JogXYTable", Procedure::Function,
                     "Entering with parameters (%, %, %)", x, y, dragging);
    PanResult result;
    const Edges at = EdgesOf(x, y);
    if (!at.Any())
        return result;
    // The caller sees panned as false here, just as for a point away from the edges.
    if (dragging && bandingMoveThisPass)
        return result;
    const int direction = PanDirection(at);
    const int option = dragging || InAOF() ? kyvNeverMoveStage : kyvEither;
    if (dragging)
    {
        bandingMoveThisPass = true;
        // A zero timeout fires once control is back in the event loop, so further drag calls
        // before then ask for no move. Starting it before the engine call means the flag is
        // cleared even if that call throws.
        QTimer::singleShot(0, [] { bandingMoveThisPass = false; });
    }
    const StartupClient::StageStep moved = StartupClient().MoveStage(direction, kyvMedium, option);
    result.dx = moved.dx;
    result.dy = moved.dy;
    if (dragging)
        result.direction = direction;
    // Set for display-only pans too, and without looking at the distance the engine reports.
    stagePannedAway = true;
    result.panned = true;
    return result;
}

void SetDisplayMousePointer(float x, float y, QWidget& picture)
{
    // In other system states or view modes the pointer is left as it is, not reset to the default.
    if (systemState != kyvWaitingForBoard && systemState != kyvErrorOnBoard)
        return;
    if (displayViewMode != kCameraView && displayViewMode != kEntireFrame &&
        displayViewMode != kCadVerification)
        return;
    // The order of these checks is their priority: the colour form's pointer wins over the
    // position pointer, and both win over the edge pointers. A loaded tagged form leaves the
    // current pointer alone.
    if (FormMod::IsFormLoaded(QStringLiteral("frmColour")))
        return ShowPointer(picture, 11);
    if (xyPositionShown)
        return ShowPointer(picture, 105);
    if (FormMod::IsTaggedFormLoaded(4, true))
        return;
    const Edges at = EdgesOf(x, y);
    int cursor = 0;
    int straight = 0;
    // The inner assignments set cursor and straight together for a plain edge, while a corner sets
    // only cursor. The middle of the right edge gives 5 and 5, the top right corner 7 and 0.
    if (at.right)
        cursor = at.top ? 7 : at.bottom ? 9 : (straight = 5);
    else if (at.left)
        cursor = at.top ? 8 : at.bottom ? 10 : (straight = 6);
    else if (at.top)
        cursor = straight = 3;
    else if (at.bottom)
        cursor = straight = 4;
    // Corners and the middle of the display keep the last straight edge here; the pointer itself
    // still changes below.
    if (straight != 0)
        panEdgeCursor = straight;
    ShowPointer(picture, cursor);
}

void SetMagnifyCursor(bool zoomIn)
{
    TraceScope trace("General::SetMagnifyCursor", Procedure::Sub, "Entering with parameters (%)",
                     zoomIn);
    EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find();
    if (!engineer)
        Raise(kErrObjectNotSet);
    QWidget& picture = engineer->picMainDisplay();
    if (!zoomIn)
        return ShowPointer(picture, 103);
    // The picture changes; the pointer value stays.
    picture.setProperty("MouseIcon", 102);
    // Without a custom pointer in use, only the stored number changes and the visible pointer
    // stays.
    if (picture.property("MousePointer").toInt() == kCustomPointer)
        picture.setCursor(*DisplayCursor(102));
}

void ZoomDisplay(int factor)
{
    TraceScope trace("General::ZoomDisplay", Procedure::Sub, "Entering with parameters (%)",
                     factor);
    StartupClient().Zoom(factor);
}

void DoMove(int direction, int moveSize)
{
    TraceScope trace("General::DoMove", Procedure::Sub, "Entering with parameters (%, %)",
                     direction, moveSize);
    // Unlike an edge pan, which may leave the stage where it is, a single step always asks for a
    // stage move.
    StartupClient().MoveStage(direction, moveSize, kyvAlwaysMoveStage);
}

void ClearDisplay()
{
    TraceScope trace("General::ClearDisplay", Procedure::Sub);
    const StartupClient engine;
    engine.ClearDisplay();
    engine.Snap();
}

void SaveImageInDir(const QString& proposedName)
{
    TraceScope trace("General::SaveImageInDir", Procedure::Sub, "Entering with parameters (%)",
                     proposedName);
    frmCommonControls& holder = FormInstance<frmCommonControls>();
    try
    {
        if (!proposedName.isEmpty())
        {
            QString name = proposedName;
            // A colon is not allowed in a Windows file name, so a proposed "U1:2" is offered as
            // "U1-2".
            const qsizetype colon = name.indexOf(u':');
            if (colon >= 0)
                name[colon] = u'-';
            CommonDialog& dialog = holder.CommonDialogImageSave;
            // Cancelling then raises an error, which skips the inspection and the save and ends in
            // the log entry below.
            dialog.CancelError = true;
            // The engine's own image folder, through the paths layer.
            if (!imgFolder.isEmpty())
                dialog.InitDir = imgFolder;
            dialog.DialogTitle = TextOrEmpty(28);
            dialog.FileName = name;
            dialog.ShowSave();
            QString chosen = dialog.FileName;
            // Removes the drive prefix: "D:\img\a.bmp" goes to the engine as "\img\a.bmp".
            if (chosen.contains(u':'))
                chosen = chosen.mid(2);
            const StartupClient engine;
            engine.InspectCurDevType(false, false);
            engine.SaveImage(chosen);
        }
    }
    catch (const RuntimeError& error)
    {
        TraceLog("General::SaveImageInDir", 0,
                 QStringLiteral("No image saved: ") + error.Description());
    }
    // Placed after the try block so that the form is unloaded after a save, a cancel or an empty
    // name alike.
    holder.Unload(UnloadMode::Code);
}

void AutoCheckFiducial(int x, int y)
{
    TraceScope trace("General::AutoCheckFiducial", Procedure::Sub,
                     "Entering with parameters (%, %)", x, y);
    const int fiducial = StartupClient().FiducialAtPoint(x, y);
    // 0 means that no fiducial lies at the point; the user is told and the engine is not moved.
    if (fiducial == 0)
    {
        Dialogs().StandardBox({TextOrEmpty(1207), 48, TextOrEmpty(1208), QString(), 0});
        return;
    }
    // During a fiducial failure the retry replaces the visit, so neither GotoFiducial nor the
    // closing box is reached.
    if (InFiducialFailure())
    {
        RetryAfterFiducialFailure();
        return;
    }
    GotoFiducial(fiducial);
    Dialogs().StandardBox({TextOrEmpty(914) + Str(fiducial) + TextOrEmpty(1209), 64,
                           TextOrEmpty(1208), QString(), 0});
}

void SetFiducialAtPoint(int fiducial, int x, int y)
{
    TraceScope trace("General::SetFiducialAtPoint", Procedure::Sub,
                     "Entering with parameters (%, %, %)", fiducial, x, y);
    StartupClient().SetFiducialAtPoint(fiducial, x, y);
    // The new point is handed over first, so that the retried inspection can use it. Outside a
    // fiducial failure this call does nothing and only the editor is updated.
    RetryAfterFiducialFailure();
    UpdateFiducialEditor(fiducial);
}

void GotoFiducial(int fiducial)
{
    TraceScope trace("General::GotoFiducial", Procedure::Sub, "Entering with parameters (%)",
                     fiducial);
    // Both globals are set ahead of the engine call, so code that reads them while the move is
    // under way finds the new mode.
    stageKeysActive = true;
    displayViewMode = kGoingToFiducial;
    StartupClient().GotoFiducial(fiducial);
    UpdateFiducialEditor(fiducial);
}

} // namespace gui::General
