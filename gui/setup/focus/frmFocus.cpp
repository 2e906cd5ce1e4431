/*
 * Puts the machine into the state for focusing by hand when the window loads and takes it out
 * again when focusing ends. Loading switches the lights, blocks the XY table and starts the live
 * display, whose request id is kept for stopping it. The end button and the unload both go through
 * EndFocus, which a shared flag keeps from stopping the display twice.
 */
#include "gui/setup/focus/frmFocus.h"

#include "gui/engineer/client/EngineerClient.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/focus/resFocus.h"
#include "gui/startup/machine/MachineSettings.h"

namespace gui
{

// Set on load and cleared by EndFocus; while it is false, EndFocus leaves the display and the
// full-screen stop setting alone.
bool focusLiveActive = false;

frmFocus::frmFocus()
    : Form("frmFocus"), fraRW84FocusInstructions(PlaceNamed(
                            new QGroupBox(this), "fraRW84FocusInstructions", 120, 0, 4935, 3855)),
      lblFocusHeader(DialogLabel(fraRW84FocusInstructions, "lblFocusHeader", 240, 240, 4455, 255)),
      CmdEndRW84Focus(
          DialogButton(fraRW84FocusInstructions, "CmdEndRW84Focus", 3480, 3300, 1215, 375))
{
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 5175, 3975);
    setFixedSize(size());
    QFont header = lblFocusHeader->font();
    header.setBold(true);
    lblFocusHeader->setFont(header);
    // Eight lines, 330 twips apart: the last starts at 600 + 7 * 330 = 2910 and ends at 3165, just
    // above the button at 3300.
    for (int step = 0; step < kSteps; ++step)
    {
        const QByteArray name = "LblFocusInstructions_" + QByteArray::number(step);
        LblFocusInstructions[static_cast<std::size_t>(step)] = DialogLabel(
            fraRW84FocusInstructions, name.constData(), 360, 600 + step * 330, 4335, 255);
    }
    connect(CmdEndRW84Focus, &QPushButton::clicked, this,
            [this] { Guarded("CmdEndRW84Focus_Click", [this] { CmdEndRW84Focus_Click(); }); });
}

void frmFocus::Form_Load()
{
    TraceScope trace("frmFocus::Form_Load", Procedure::Sub);
    resFocus::Resources_frmFocus(*this);
    General::SetLasersAndLightingRings(false, true);
    DisplayRW84FocusInstructions();
    emStopFullScreenAllowed = false;
    const SetupClient engine;
    engine.EnableXYTable(false);
    // Set before the start call, so that if the call throws, EndFocus still allows the full-screen
    // stop again; the id is then still -1 and no stop is sent.
    focusLiveActive = true;
    // Kept: the display is stopped by its own id, never by a slot number
    // that another request may hold.
    liveRequestId_ = engine.StartPsuedoLive();
}

void frmFocus::Form_Unload()
{
    TraceScope trace("frmFocus::Form_Unload", Procedure::Sub);
    EndFocus();
}

// May be called more than once. The first call stops the display and resets id and flag; a later
// one finds the flag clear and only sends the table enable again.
void frmFocus::EndFocus()
{
    TraceScope trace("frmFocus::EndFocus", Procedure::Sub);
    if (focusLiveActive)
    {
        // A refused display (-1) has nothing to stop.
        if (liveRequestId_ >= 0)
            EngineerClient().StopAsynchRequest(liveRequestId_);
        liveRequestId_ = -1;
        focusLiveActive = false;
        emStopFullScreenAllowed = true;
    }
    SetupClient().EnableXYTable(true);
}

void frmFocus::DisplayRW84FocusInstructions()
{
    fraRW84FocusInstructions->setVisible(true);
}

void frmFocus::CmdEndRW84Focus_Click()
{
    TraceScope trace("frmFocus::CmdEndRW84Focus_Click", Procedure::Sub);
    // Ends the display before the window goes; the EndFocus call in Form_Unload then has no
    // display left to stop.
    EndFocus();
    Unload();
}

} // namespace gui
