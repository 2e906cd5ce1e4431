/*
 * Turns client requests about the XY table into calls of the older table layer and, for jogging,
 * into pans of the engine's display. A direction and size become a pixel step through StepOf;
 * PanDisplay applies it to the view, while MoveTableBy converts it to microns and checks the
 * limits before moving. Panning, homing and the limit search are submitted through the request
 * guard and do their work in the static request bodies. Apart from MoveToRealPoint, the interface
 * methods answer 0 even when they refuse, so a 0 does not prove that the table moved.
 */
#include "engine/cominterfaces/stage/CIStage.h"

#include "Veskor/IDisplayOperations.h"
#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/cominterfaces/display/CIDisplay.h"
#include "engine/cominterfaces/display/DisplaySnap.h"
#include "engine/cominterfaces/stage/DisplayToTable.h"
#include "engine/cominterfaces/stage/StageSteps.h"
#include "engine/cominterfaces/view/LocationOnBoard.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/RequestGates.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/navigation/DeviceNavigation.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyLimitFinder.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/PasteScales.h"
#include "platform/com/HResult.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using kyv::cominterfaces::DisplayStep;
using kyv::cominterfaces::MoveOption;
using kyv::cominterfaces::StepOf;

namespace
{

// Index into StepOf's size table: 0 selects 1000 pixels for each step of a pan.
constexpr int kLargeStep = 0;
// The location text that asks for the look-up alone.
constexpr const char* kLocationOnly = "LocationOnly";
// The pause between two pan steps, in which a stop is noticed.
constexpr int kPanPauseMilliseconds = 50;

// Carries the direction from StartPan to PanRequest. The body casts its request to this type
// unchecked, so PanRequest must be submitted with one of these.
class CStagePanRequest : public CAsynchRequest
{
public:
    int direction = 0;
};

// The attribute lets the compiler check the arguments against the format string in the second
// parameter.
[[gnu::format(printf, 2, 3)]] void LogStage(const char* function, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(function, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, arguments);
    va_end(arguments);
}

// Null without the global info object, so callers test the result before use.
CBaseDisplay* EngineDisplay()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetDisplay() : nullptr;
}

// Pans the display by the step while the new pan origin stays inside the
// image; with `onlyZoomed` only while the display shows a zoomed part.
bool PanDisplay(const DisplayStep& step, bool onlyZoomed)
{
    CBaseDisplay* display = EngineDisplay();
    const CSharedDisplayBitmap* bitmap = display != nullptr ? display->Bitmap() : nullptr;
    if (bitmap == nullptr)
        return false;
    // A zoom of 1 or less, or fit mode, counts as not zoomed; for the Either option Move then
    // falls back to the table.
    if (onlyZoomed && (bitmap->Zoom() <= 1 || bitmap->IsFitMode()))
        return false;
    const long x = static_cast<long>(bitmap->PanX()) + step.dx;
    const long y = static_cast<long>(bitmap->PanY()) + step.dy;
    // A step is refused whole, not cut at the edge: on an image 640 wide with PanX 100, a step of
    // 1000 to the right gives 1100 and nothing pans, while a step of 100 gives 200 and does.
    if (x < 0 || y < 0 || x >= display->Width() || y >= display->Height())
        return false;
    if (!display->SetPan(static_cast<int>(x), static_cast<int>(y)))
        return false;
    display->Refresh();
    return true;
}

// Moves the table by the step's pixels in microns when the software limits
// allow its target; the layer's answer, or -2 when the limits refuse.
int MoveTableBy(const DisplayStep& step)
{
    const kyv::cominterfaces::TablePoint delta =
        kyv::cominterfaces::DisplayStepToTable(step.dx, step.dy, older_paste_scales());
    // The move is relative but the limits are checked against an absolute target, so the current
    // position is read first.
    int x = 0;
    int y = 0;
    xy_location(&x, &y);
    if (!xy_check_limits(x + delta.x, y + delta.y))
        return -2;
    // There is no wait here; callers that need the table to have arrived call XYWait afterwards.
    return xy_move_rel(delta.x, delta.y);
}

// The layer's text of an acceleration ("%lf"); false for a value that is not
// finite and above 0, or whose text does not fit or reads back as 0.
template <std::size_t Size> bool AccelerationText(double value, char (&text)[Size])
{
    if (!std::isfinite(value) || value <= 0)
        return false;
    // Checked again as text because "%lf" keeps six decimals: 0.0000001 is above 0 but prints as
    // 0.000000, which reads back as 0.
    const int length = std::snprintf(text, Size, "%lf", value);
    return length > 0 && static_cast<std::size_t>(length) < Size && std::atof(text) > 0;
}

// The display object at its place, or null.
CIDisplay* DisplayObject(CControl* control)
{
    return control != nullptr ? dynamic_cast<CIDisplay*>(control->GetInterface(
                                    kyv::comobject::IDisplayOperations::kPlace))
                              : nullptr;
}

// A point of the board graphic as board microns: the board map's own frame,
// or, while no board map is drawn, one over the engine's display image.
bool BoardGraphicToBoard(int x, int y, int* boardX, int* boardY)
{
    // An answer of 0 means the drawn board map converted the point; otherwise the frame below is
    // tried.
    if (map_to_board(x, y, boardX, boardY) == 0)
        return true;
    CBaseDisplay* display = EngineDisplay();
    // The frame needs a board extent and an image size above 0 on both axes.
    if (display == nullptr || display->Width() <= 0 || display->Height() <= 0 ||
        board_max_xy[0] <= board_min_xy[0] || board_max_xy[1] <= board_min_xy[1])
        return false;
    const BoardMapFrame frame{board_min_xy[0],
                              board_min_xy[1],
                              board_max_xy[0],
                              board_max_xy[1],
                              display->Width(),
                              display->Height(),
                              false};
    map_to_board_in(frame, x, y, boardX, boardY);
    return true;
}

} // namespace

int CIStage::Move(int direction, int moveSize, int moveOption, int* xMove, int* yMove)
{
    // StepOf checks the direction and size, leaving only the option to be tested here. The outputs
    // are written only where a step was carried out; on the other paths they keep the values they
    // came with.
    const auto step = StepOf(direction, moveSize);
    if (!step || moveOption < 0 || moveOption > static_cast<int>(MoveOption::NeverMoveStage))
    {
        LogStage("IStage::Move", "refused: direction %d, size %d, option %d", direction, moveSize,
                 moveOption);
        return 0;
    }
    const auto option = static_cast<MoveOption>(moveOption);
    CIDisplay* display = DisplayObject(Control());
    if (display != nullptr && display->CadVerificationBoxes() != 0)
    {
        // The CAD overlay is lined up with the image: the table stays put.
        Services().view.ShiftCadOverlay(step->dx, step->dy);
        display->DrawBoardLayout(display->CadVerificationBoxes());
        *xMove = step->dx;
        *yMove = step->dy;
        return 0;
    }
    // NeverMoveStage pans even an unzoomed display. Either tries a zoomed pan first and moves the
    // table when that fails, also at the image edge: at PanX 0 a step of 10 to the left is refused
    // by the display and goes to the table. The remaining option goes straight to the table.
    bool moved = false;
    if (option == MoveOption::NeverMoveStage)
        moved = PanDisplay(*step, false);
    else if (option == MoveOption::Either && PanDisplay(*step, true))
        moved = true;
    else
        moved = MoveTableBy(*step) >= 0;
    if (moved)
    {
        *xMove = step->dx;
        *yMove = step->dy;
    }
    return 0;
}

int CIStage::StartPan(int direction, CRequestGuard& admission)
{
    // The direction has to be checked before submitting, since PanRequest dereferences StepOf's
    // result without a test.
    if (!StepOf(direction, kLargeStep))
    {
        LogStage("IStage::StartPan", "refused: direction %d", direction);
        return 0;
    }
    auto request = std::make_unique<CStagePanRequest>();
    request->direction = direction;
    // The id goes no further, as StartPan has no output for it; Home does the same.
    int requestId = -1;
    admission.SubmitAsynch(std::move(request), &CIStage::PanRequest, &requestId);
    return 0;
}

void CIStage::PanRequest(CAsynchRequest& request)
{
    const int direction = static_cast<CStagePanRequest&>(request).direction;
    const DisplayStep step = *StepOf(direction, kLargeStep);
    // Without a control there is no stop to wait on, so the loop ends before the first move.
    CControl* control = request.Guard() != nullptr ? request.Guard()->Control() : TheControl();
    while (control != nullptr)
    {
        // A step that would cross a software limit is refused whole with -2, so panning can end up
        // to almost one step short of the limit.
        const int result = MoveTableBy(step);
        if (result < 0)
        {
            LogStage("IStage::StartPan", "the move was refused (%d): panning ends", result);
            return;
        }
        // The next step reads the table's position afresh for its limit check, so the table must
        // have arrived first.
        XYWait();
        if (control->WaitForStopOrKill(false, kPanPauseMilliseconds) != 0)
            return;
    }
}

int CIStage::Home(CRequestGuard& admission)
{
    int requestId = -1;
    admission.SubmitAsynch(std::make_unique<CAsynchRequest>(), &CIStage::HomeRequest, &requestId);
    return 0;
}

void CIStage::HomeRequest(CAsynchRequest& request)
{
    CControl* control = request.Guard() != nullptr ? request.Guard()->Control() : TheControl();
    // Set before homing starts, so that GetXYTableHome, which takes only status 0 as homed, does
    // not report an earlier homing while this one runs.
    set_xy_home_status(-1);
    kyv::machineio::HomeLimits limits;
    limits.attempts = xy_table_settings().home_attempts;
    // Lets a stop of the asynchronous request end the homing; without a control it reports no
    // stop.
    limits.stopped = [control] { return control != nullptr && control->StopAsynchEvent().IsSet(); };
    go_home_limited(1, nullptr, limits);
}

int CIStage::ReInitialise()
{
    xy_reinit(0);
    return 0;
}

// The settings hold the accelerations as text; atof gives 0 for text that does not start with a
// number.
int CIStage::GetAccelerations(double* xAcceleration, double* yAcceleration)
{
    const XyTableSettings& settings = xy_table_settings();
    *xAcceleration = std::atof(settings.acceleration_x);
    *yAcceleration = std::atof(settings.acceleration_y);
    return 0;
}

int CIStage::SetAccelerations(double xAcceleration, double yAcceleration)
{
    XyTableSettings& settings = xy_table_settings();
    // Both values are formatted into local buffers of the fields' own sizes first, so that one bad
    // value leaves both settings unchanged.
    char x[sizeof settings.acceleration_x];
    char y[sizeof settings.acceleration_y];
    if (!AccelerationText(xAcceleration, x) || !AccelerationText(yAcceleration, y))
    {
        LogStage("IStage::SetAccelerations", "refused: %g %g (each must be above 0)", xAcceleration,
                 yAcceleration);
        return 0;
    }
    std::memcpy(settings.acceleration_x, x, sizeof x);
    std::memcpy(settings.acceleration_y, y, sizeof y);
    // Called once both new texts are in place.
    xy_apply_speeds();
    return 0;
}

int CIStage::AreLimitsEnabled(bool* limitsEnabled)
{
    *limitsEnabled = xy_limits_enabled() != 0;
    return 0;
}

int CIStage::GetXYCoordinates(int* physicalX, int* physicalY, int* logicalX, int* logicalY)
{
    xy_location(physicalX, physicalY);
    xy_last_scan_target(logicalX, logicalY);
    return 0;
}

int CIStage::GetXYTableHome(bool* homed)
{
    *homed = get_xy_home_status() == 0;
    return 0;
}

int CIStage::EnableXYTable(bool enable)
{
    // xy_init clears the disabled mark and enables the driver.
    if (enable)
        xy_init();
    else
        xy_disable();
    return 0;
}

int CIStage::SetCrosshairState(bool state)
{
    if (state)
    {
        show_centre_crosshair_only();
    }
    else
    {
        ip_reset_graphics();
        refresh_screen();
    }
    return 0;
}

int CIStage::HomeZAxis()
{
    // Runs on the calling thread and waits for the axis, unlike Home, which only submits its
    // request.
    xy_home_z();
    XYWait();
    return 0;
}

int CIStage::MoveToRealPoint(int x, int y)
{
    // The gate lives until the method returns, so the move is issued while it is held.
    CHardwareGate gate(Control());
    if (!gate.Admitted())
    {
        LogStage("IStage::MoveToRealPoint", "refused: the machine is in use or stopped");
        return 0;
    }
    const int moved = xy_move_abs_checked(x, y);
    // Tested before the general check for a negative answer, so that a bad target gets its own
    // error code.
    if (moved == kMoveOutsideLimits)
    {
        LogStage("IStage::MoveToRealPoint", "%d, %d is outside the table's travel: not moved", x,
                 y);
        return E_INVALIDARG;
    }
    return moved < 0 ? E_FAIL : 0;
}

int CIStage::GetLocationOnBoardGraphic(int x, int y, std::string* location)
{
    int boardX = 0;
    int boardY = 0;
    if (!BoardGraphicToBoard(x, y, &boardX, &boardY))
    {
        LogStage("IStage::GetLocationOnBoardGraphic", "no board graphic: nothing looked up");
        return 0;
    }
    const auto row = kyv::cominterfaces::NearestRow(boardX, boardY);
    if (!row)
        return 0;
    // The location is input and output at once: the request text must be read before the next line
    // overwrites it with the row's name.
    const bool lookUpOnly = *location == kLocationOnly;
    *location = row_name(*row);
    if (lookUpOnly)
        return 0;
    // The name is already in the output, so the caller gets it even when the gate refuses the
    // move.
    CHardwareGate gate(Control());
    if (!gate.Admitted())
    {
        LogStage("IStage::GetLocationOnBoardGraphic",
                 "%s not moved to: the machine is in use or stopped", location->c_str());
        return 0;
    }
    const auto found = kyv::cominterfaces::FindLocation(*location);
    if (!found || move_to_component_view(found->view) < 0)
        return 0;
    // The picture is renewed after the move and before the outline is drawn, so the outline
    // belongs to the view just reached.
    kyv::cominterfaces::ShowNewPicture(Control());
    kyv::cominterfaces::OutlineRow(Services().units, found->row);
    return 0;
}

int CIStage::StartSettingSoftwareLimits(int* requestId, CRequestGuard& admission)
{
    // Here the id goes back to the caller, unlike in StartPan and Home.
    admission.SubmitAsynch(std::make_unique<CAsynchRequest>(), &CIStage::SoftwareLimitsRequest,
                           requestId);
    return 0;
}

void CIStage::SoftwareLimitsRequest(CAsynchRequest& /*request*/)
{
    find_xytable_limits();
}

bool CIStage::MoveStageToImagePoint(int x, int y)
{
    CBaseDisplay* display = EngineDisplay();
    if (display == nullptr)
        return false;
    // ViewToImage changes its arguments in place; the copies keep the display point for the log
    // line.
    int imageX = x;
    int imageY = y;
    display->ViewToImage(imageX, imageY);
    // On a 640 x 480 image the point (400, 200) gives the step (80, -40): right of and above the
    // centre.
    const DisplayStep step{imageX - display->Width() / 2, imageY - display->Height() / 2};
    if (MoveTableBy(step) < 0)
    {
        LogStage("IStage::MoveStageToImagePoint", "refused: (%d, %d) is beyond the table limits", x,
                 y);
        return false;
    }
    // The table must have arrived before the new picture is taken.
    XYWait();
    kyv::cominterfaces::ShowNewPicture(TheControl());
    return true;
}
