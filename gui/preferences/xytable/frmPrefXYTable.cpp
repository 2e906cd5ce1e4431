/*
 * Operates the XY table from a preference page: homing, finding the software limits, enabling the
 * table, setting accelerations and showing the position. Homing and limit finding are
 * asynchronous: a click disables the controls and starts the engine, and either RequestEnded or
 * the position timer finishes the work. Both paths share homingXYTable_, homeRequestRunning_,
 * limitsRequestId_ and waitStartMs_, and both end in EndHoming or EndSettingLimits, which enable
 * the controls again. Accelerations follow the text boxes directly, once xyAccelerationsLoaded
 * allows it.
 */
#include "gui/preferences/xytable/frmPrefXYTable.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/preferences/window/PageClicks.h"
#include "gui/runtime/engine/RequestEndWatch.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/startup/inspection/EngineWaits.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

// Gates the change handlers of both boxes. While it is false, filling the boxes from the engine
// does not send the values back.
bool xyAccelerationsLoaded = false;

namespace
{

// Text ids. kLimitsRefused and kLimitsNotEnded appear in message boxes, the others in lblStatus.
constexpr int kSettingLimits = 1687;
constexpr int kLimitsSet = 1688;
constexpr int kHoming = 1689;
constexpr int kFinishedHoming = 1690;
constexpr int kLimitsRefused = 3362;
constexpr int kLimitsNotEnded = 3363;
constexpr int kAccelerationRefused = 3364;

QLabel* CentredLabel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    QLabel* label = DialogLabel(parent, name, left, top, width, height);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The starting "0" is set before the constructor attaches the change handler, so it sends nothing.
TextBox* AccelerationBox(QWidget* parent, const char* name, int left)
{
    auto* box = PlaceNamed(new TextBox(name, parent), name, left, 840, 1095, 315);
    box->setAlignment(Qt::AlignCenter);
    box->setText(QStringLiteral("0"));
    return box;
}

// The box's number, or the default for a text that is none.
double AccelerationOf(const TextBox& box)
{
    return NumberFromText(box.Text()).value_or(frmPrefXYTable::kDefaultAcceleration);
}

// A value above the bound is brought to it and written back into the box
// (which raises its change again).
double Clamped(TextBox& box, double value)
{
    // A value equal to the bound passes unchanged, which ends the recursion: writing the bound
    // back raises the change again, and the nested SetAccelarations finds nothing left to clamp.
    // The pair is then sent twice, first by the nested call and then by the outer one.
    if (value <= frmPrefXYTable::kMaxAcceleration)
        return value;
    box.SetText(NumberText(frmPrefXYTable::kMaxAcceleration));
    return frmPrefXYTable::kMaxAcceleration;
}

// Does nothing while no engineering window is linked.
void SetEngineerEnabled(bool enable)
{
    if (EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find())
        engineer->Window().setEnabled(enable);
}

} // namespace

frmPrefXYTable::frmPrefXYTable(PreferencePageHost& host)
    : PreferencePage("frmPrefXYTable", host), pnlXYTable(new Panel3D("pnlXYTable", this)),
      cmdhomeXY(DialogButton(pnlXYTable, "cmdhomeXY", 240, 240, 1575, 435)),
      cmdSetTableLimits(DialogButton(pnlXYTable, "cmdSetTableLimits", 2160, 240, 1575, 435)),
      cmdEnableGantry(DialogButton(pnlXYTable, "cmdEnableGantry", 4080, 240, 1575, 435)),
      frmSpeed(PlaceNamed(new QGroupBox(pnlXYTable), "frmSpeed", 240, 840, 5415, 1335)),
      lblXY(DialogLabel(frmSpeed, "lblXY", 1800, 480, 2895, 255)),
      lblAccelaration(DialogLabel(frmSpeed, "lblAccelaration", 240, 880, 1455, 255)),
      AccelerationX(AccelerationBox(frmSpeed, "AccelerationX", 1800)),
      AccelerationY(AccelerationBox(frmSpeed, "AccelerationY", 3480)),
      lblXYPosition1(CentredLabel(pnlXYTable, "lblXYPosition1", 240, 2340, 5415, 255)),
      lblXYPosition2(CentredLabel(pnlXYTable, "lblXYPosition2", 240, 2700, 5415, 255)),
      lblStatus(DialogLabel(pnlXYTable, "lblStatus", 240, 3060, 5415, 255)),
      tXYPosition(Timers().CreateTimer())
{
    gui::PlaceTwips(*pnlXYTable, 0, 0, kWidthTwips, kHeightTwips);
    // Only the interval is set here; InitialiseXYTableTab starts the timer and EndXYTable stops
    // it.
    tXYPosition->SetInterval(kPositionIntervalMs);
    tXYPosition->OnTick([this] { Guarded("tXYPosition_Timer", [this] { tXYPosition_Timer(); }); });
    ConnectClick(*this, cmdhomeXY, "cmdhomeXY_Click", &frmPrefXYTable::cmdhomeXY_Click);
    ConnectClick(*this, cmdSetTableLimits, "cmdSetTableLimits_Click",
                 &frmPrefXYTable::cmdSetTableLimits_Click);
    ConnectClick(*this, cmdEnableGantry, "cmdEnableGantry_Click",
                 &frmPrefXYTable::cmdEnableGantry_Click);
    // The lambda copies procedure through an initialiser because C++17 does not allow a structured
    // binding to be captured by its plain name.
    for (auto [box, procedure] : {std::pair{AccelerationX, "AccelerationX_Change"},
                                  std::pair{AccelerationY, "AccelerationY_Change"}})
        box->OnValueSet(
            [this, procedure = procedure]
            {
                Guarded(procedure,
                        [this]
                        {
                            if (xyAccelerationsLoaded)
                                SetAccelarations();
                        });
            });
}

frmPrefXYTable::~frmPrefXYTable() = default;

void frmPrefXYTable::Page_Load()
{
    TraceScope trace("frmPrefXYTable::Form_Load", Procedure::Sub);
    const std::pair<QWidget*, std::pair<int, int>> texts[] = {
        {cmdhomeXY, {284, 285}},
        {cmdSetTableLimits, {286, 287}},
        {cmdEnableGantry, {1050, 1051}},
    };
    for (const auto& [control, ids] : texts)
    {
        TextStep(ids.first, CaptionOf(control));
        TextStep(ids.second, ToolTipOf(control));
    }
    TextStep(288, CaptionOf(frmSpeed));
    TextStep(290, CaptionOf(lblXY));
    TextStep(291, CaptionOf(lblAccelaration));
    TextStep(289, ToolTipOf(AccelerationX));
    TextStep(289, ToolTipOf(AccelerationY));
    // Set up before the page can start a request, so that the end of homing or limit finding
    // reaches RequestEnded.
    requestEnds_ = std::make_unique<RequestEndWatch>(
        QStringLiteral("frmPrefXYTable"), [this](int requestId, int)
        { Guarded("localKT4_EvAsynchRequest", [this, requestId] { RequestEnded(requestId); }); });
    pageSeam_ = SeamOf<XYTablePageLink>().Install(*this);
    InitialiseXYTableTab();
}

void frmPrefXYTable::Page_Unload()
{
    TraceScope trace("frmPrefXYTable::Form_Unload", Procedure::Sub);
    // The page withdraws its link first, so others no longer find it while it is being taken down.
    // EndXYTable then stops the timer, and the request watch goes last.
    pageSeam_ = {};
    EndXYTable();
    // A homing or limit finding still waited for gives the windows back.
    if (homingXYTable_ || limitsRequestId_)
        EnableControls(true);
    requestEnds_.reset();
}

// The flag must be false before GetXYTableAcceleration fills the boxes; that method sets it to
// true when done.
void frmPrefXYTable::InitialiseXYTableTab()
{
    TraceScope trace("frmPrefXYTable::InitialiseXYTableTab", Procedure::Sub);
    UpdateXYPosition();
    tXYPosition->SetEnabled(true);
    xyAccelerationsLoaded = false;
    GetXYTableAcceleration();
    homingXYTable_ = false;
}

// The boxes' present numbers go along as the fallback. On a first load they hold 0, so a refused
// read shows 0 in both.
void frmPrefXYTable::GetXYTableAcceleration()
{
    TraceScope trace("frmPrefXYTable::GetXYTableAcceleration", Procedure::Sub);
    // A refused read leaves the boxes as they stand.
    const PreferencesClient::Accelerations shown{AccelerationOf(*AccelerationX),
                                                 AccelerationOf(*AccelerationY)};
    const PreferencesClient::Accelerations values = PreferencesClient().GetAccelerations(shown);
    AccelerationX->SetText(NumberText(values.x));
    AccelerationY->SetText(NumberText(values.y));
    // Set only after both boxes are filled. Were it true earlier, the change of AccelerationX
    // would send the new x together with the old y.
    xyAccelerationsLoaded = true;
}

// Sends both values or neither. With x valid and y at 0, the loop stops at y, lblStatus shows the
// refusal followed by 0, and the engine keeps its accelerations. A text that is no number counts
// as the default, not as 0.
void frmPrefXYTable::SetAccelarations()
{
    TraceScope trace("frmPrefXYTable::SetAccelarations", Procedure::Sub);
    const double x = Clamped(*AccelerationX, AccelerationOf(*AccelerationX));
    const double y = Clamped(*AccelerationY, AccelerationOf(*AccelerationY));
    // The table cannot move without acceleration: such a value is not sent.
    for (const double value : {x, y})
        if (value <= 0)
        {
            lblStatus->setText(TextOrEmpty(kAccelerationRefused) + NumberText(value));
            return trace.Exit();
        }
    // Removes an earlier refusal once both values are valid, but leaves a homing or limits message
    // standing.
    if (lblStatus->text().startsWith(TextOrEmpty(kAccelerationRefused)))
        lblStatus->clear();
    PreferencesClient().SetAccelerations({x, y});
}

void frmPrefXYTable::UpdateXYPosition()
{
    TraceScope trace("frmPrefXYTable::UpdateXYPosition", Procedure::Sub);
    // Tells EndXYTable that there is a display to end.
    xyPositionShown = true;
    const PreferencesClient::XYCoordinates at = PreferencesClient().GetXYCoordinates();
    lblXYPosition1->setText(
        QStringLiteral("Px = %1;    Py = %2;").arg(at.physicalX).arg(at.physicalY));
    lblXYPosition2->setText(
        QStringLiteral("Lx = %1;    Ly = %2;").arg(at.logicalX).arg(at.logicalY));
}

// Besides refreshing the position, each tick is the fallback for a request whose end was not
// reported. For limit finding, passing the time bound gives a message, a blank status and the
// controls back.
void frmPrefXYTable::tXYPosition_Timer()
{
    TraceScope trace("frmPrefXYTable::tXYPosition_Timer", Procedure::Sub);
    UpdateXYPosition();
    CheckHomingFinished();
    if (limitsRequestId_ && WaitBoundPassed())
    {
        ShowMessage(TextOrEmpty(kLimitsNotEnded), box::kExclamation, TextOrEmpty(204));
        EndSettingLimits(0);
    }
}

// Homing and limit finding share waitStartMs_, as the disabled controls keep the user from
// starting one during the other. The comparison is strict: with a bound of 30 seconds, 30000 ms is
// still within it and 30001 ms is past it. The 64-bit factor keeps the multiplication from
// overflowing an int.
bool frmPrefXYTable::WaitBoundPassed() const
{
    return Timers().NowMs() - waitStartMs_ > std::int64_t{General::EngineWaitSeconds()} * 1000;
}

// Covers the preference window and the engineering window too, so every disabling call needs its
// enabling one on each way out, including exceptions and Page_Unload.
void frmPrefXYTable::EnableControls(bool enable)
{
    for (QWidget* control :
         {static_cast<QWidget*>(cmdhomeXY), static_cast<QWidget*>(cmdEnableGantry),
          static_cast<QWidget*>(cmdSetTableLimits), static_cast<QWidget*>(AccelerationX),
          static_cast<QWidget*>(AccelerationY)})
        control->setEnabled(enable);
    Host().Window().setEnabled(enable);
    SetEngineerEnabled(enable);
}

void frmPrefXYTable::cmdhomeXY_Click()
{
    TraceScope trace("frmPrefXYTable::cmdhomeXY_Click", Procedure::Sub);
    lblStatus->setText(TextOrEmpty(kHoming));
    EnableControls(false);
    homingXYTable_ = true;
    // The engine marks its homing as running only after the first moves: the
    // page waits for the end of the request before it asks.
    homeRequestRunning_ = true;
    waitStartMs_ = Timers().NowMs();
    try
    {
        // The flags and the start time are set before this call, so an end reported while it runs
        // is already recognised as the homing's. If it throws, EndHoming enables the controls
        // before the exception goes on.
        PreferencesClient().HomeXYTable();
    }
    catch (...)
    {
        EndHoming();
        throw;
    }
}

// Works in two stages. Until the request ends or the time bound passes, the engine is not asked.
// After the bound, each tick asks GetXYTableHome and finishes on the first true answer; until then
// the controls stay disabled.
void frmPrefXYTable::CheckHomingFinished()
{
    if (!homingXYTable_)
        return;
    // Before the request has ended, the answer is the previous homing's.
    if (homeRequestRunning_ && !WaitBoundPassed())
        return;
    homeRequestRunning_ = false;
    if (PreferencesClient().GetXYTableHome())
    {
        EndHoming();
        lblStatus->setText(TextOrEmpty(kFinishedHoming));
    }
}

void frmPrefXYTable::EndHoming()
{
    homingXYTable_ = false;
    homeRequestRunning_ = false;
    EnableControls(true);
}

// During homing the id is not compared, since HomeXYTable's result is not kept. For limit finding
// the id must match the stored one, and other ends are ignored.
void frmPrefXYTable::RequestEnded(int requestId)
{
    if (homingXYTable_ && homeRequestRunning_)
    {
        // One asynchronous request runs at a time: the first end after Home
        // is the homing's. A homing that failed gives the controls back.
        homeRequestRunning_ = false;
        // Success is read from the engine, not from the event. A homing that failed ends with a
        // blank status.
        const bool homed = PreferencesClient().GetXYTableHome();
        EndHoming();
        lblStatus->setText(homed ? TextOrEmpty(kFinishedHoming) : QString());
        return;
    }
    if (limitsRequestId_ && *limitsRequestId_ == requestId)
        EndSettingLimits(kLimitsSet);
}

void frmPrefXYTable::cmdSetTableLimits_Click()
{
    TraceScope trace("frmPrefXYTable::cmdSetTableLimits_Click", Procedure::Sub);
    EnableControls(false);
    lblStatus->setText(TextOrEmpty(kSettingLimits));
    int requestId = -1;
    try
    {
        requestId = PreferencesClient().StartSettingSoftwareLimits();
    }
    catch (...)
    {
        EndSettingLimits(0);
        throw;
    }
    // A negative id means the engine refused. The controls are enabled before the message appears,
    // and limitsRequestId_ stays empty, so the timer has nothing to wait for.
    if (requestId < 0)
    {
        EndSettingLimits(0);
        ShowMessage(TextOrEmpty(kLimitsRefused), box::kExclamation, TextOrEmpty(204));
        return trace.Exit();
    }
    // From here on the timer watches the time bound and RequestEnded looks for this id.
    limitsRequestId_ = requestId;
    waitStartMs_ = Timers().NowMs();
}

// A text id of 0 clears the status; kLimitsSet reports success. Resetting the id first stops later
// ticks and request ends from finishing the same search twice.
void frmPrefXYTable::EndSettingLimits(int statusText)
{
    limitsRequestId_.reset();
    lblStatus->setText(statusText ? TextOrEmpty(statusText) : QString());
    EnableControls(true);
}

void frmPrefXYTable::cmdEnableGantry_Click()
{
    TraceScope trace("frmPrefXYTable::cmdEnableGantry_Click", Procedure::Sub);
    lblStatus->clear();
    SetupClient().EnableXYTable(true);
}

void frmPrefXYTable::EndXYTable()
{
    TraceScope trace("frmPrefXYTable::EndXYTable", Procedure::Sub);
    // With no position shown since the last end, there is no timer to stop and no tool tip to
    // clear.
    if (!xyPositionShown)
        return trace.Exit();
    // Stopped before the flag is cleared, since a tick would set the flag again through
    // UpdateXYPosition.
    tXYPosition->SetEnabled(false);
    xyPositionShown = false;
    if (EngineerDisplayLink* display = SeamOf<EngineerDisplayLink>().Find())
        display->picMainDisplay().setToolTip(QString());
}

} // namespace gui
