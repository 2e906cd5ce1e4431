/*
 * Offers the engineer the choices after a fiducial failure. The constructor places the controls,
 * takes the shared frame from SetUpFiducialDialog and wires each button through Connect; Form_Load
 * adds the shared texts and then its own. The handlers for Retry, Manual Find, Scale and Release
 * all unload the form, while Help leaves it open. They differ in whether the engine is called
 * before or after the unload, which decides if the dialog survives a failing call.
 */
#include "gui/operator/dialogs/frmFidFailEngineer.h"

#include "gui/operator/dialogs/FiducialDialog.h"
#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

namespace
{

// Marks the camera view in the engineer window without redrawing.
void MarkCameraView()
{
    // The engineer window is reached through a link that may have no object behind it. In that
    // case a trace line is written and no error raised, so the calling handler still finishes
    // normally.
    if (EngineerDisplayLink* engineer = SeamOf<EngineerDisplayLink>().Find())
        engineer->SetViewMode(0, true);
    else
        General::TraceLog("frmFidFailEngineer", 0,
                          QStringLiteral("The engineer window is not available"));
}

} // namespace

frmFidFailEngineer::frmFidFailEngineer()
    : Form("frmFidFailEngineer"), Label1(DialogLabel(this, "Label1", 2175, 630, 6500, 435)),
      PnlPicture(PicturePanel(this, "PnlPicture", kWarningPicture, 1065, 390, 960, 855)),
      Frame1(Separator(this, "Frame1", 225, 1500, 8520, 75)),
      cmdEngFidFailRetry(DialogButton(this, "cmdEngFidFailRetry", 2130, 1770, 1590, 495)),
      cmdEngFidFailManFind(DialogButton(this, "cmdEngFidFailManFind", 3810, 1770, 1590, 495)),
      cmdScale(DialogButton(this, "cmdScale", 5475, 1770, 1590, 495)),
      cmdEngFidFailRelease(DialogButton(this, "cmdEngFidFailRelease", 7140, 1770, 1590, 495)),
      cmdEngFidFailHelp(new PictureButton("cmdEngFidFailHelp", this))
{
    // Runs in the body because the label and help button must exist by now. The help button's
    // place is in twips: its lower edge is at 1605 + 750 = 2355, just inside the form's height of
    // 2385.
    SetUpFiducialDialog(*this, *Label1, *cmdEngFidFailHelp, 75, 1605);
    cmdEngFidFailManFind->setDefault(true);
    SetCancelButton(cmdEngFidFailRelease);
    Connect(*this, cmdEngFidFailRetry, "cmdEngFidFailRetry_Click",
            [this] { cmdEngFidFailRetry_Click(); });
    Connect(*this, cmdEngFidFailManFind, "cmdEngFidFailManFind_Click",
            [this] { cmdEngFidFailManFind_Click(); });
    Connect(*this, cmdScale, "cmdScale_Click", [this] { cmdScale_Click(); });
    Connect(*this, cmdEngFidFailRelease, "cmdEngFidFailRelease_Click",
            [this] { cmdEngFidFailRelease_Click(); });
    Connect(*this, cmdEngFidFailHelp, "cmdEngFidFailHelp_Click",
            [this] { cmdEngFidFailHelp_Click(); });
}

void frmFidFailEngineer::Form_Load()
{
    TraceScope trace("resFidFailEngineer::Resources_frmFidFailEngineer", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // Covers the title, the failure text, Help and Retry. The steps below add only the three
    // buttons that belong to this dialog, each with a caption followed by its tool tip.
    SetFiducialTexts(*this, *Label1, *cmdEngFidFailHelp, *cmdEngFidFailRetry);
    TextStep(125, [this](const QString& t) { cmdEngFidFailManFind->setText(t); });
    TextStep(126, [this](const QString& t) { cmdEngFidFailManFind->setToolTip(t); });
    TextStep(127, [this](const QString& t) { cmdScale->setText(t); });
    TextStep(128, [this](const QString& t) { cmdScale->setToolTip(t); });
    TextStep(653, [this](const QString& t) { cmdEngFidFailRelease->setText(t); });
    TextStep(654, [this](const QString& t) { cmdEngFidFailRelease->setToolTip(t); });
}

void frmFidFailEngineer::cmdEngFidFailRetry_Click()
{
    TraceScope trace("frmFidFailEngineer::cmdEngFidFailRetry_Click", Procedure::Sub);
    // The retry is requested before the form unloads. If the call raises, the error goes to the
    // boundary set up by Connect and the dialog stays open with its choices.
    StartupClient().RetryInspection();
    Unload(UnloadMode::Code);
}

void frmFidFailEngineer::cmdEngFidFailManFind_Click()
{
    TraceScope trace("frmFidFailEngineer::cmdEngFidFailManFind_Click", Procedure::Sub);
    // Here the form goes first, so the dialog is already gone when the new picture is taken. If
    // Snap raises, the view is not marked and the dialog does not return.
    Unload(UnloadMode::Code);
    StartupClient().Snap();
    MarkCameraView();
}

void frmFidFailEngineer::cmdScale_Click()
{
    TraceScope trace("frmFidFailEngineer::cmdScale_Click", Procedure::Sub);
    General::TraceLog("frmFidFailEngineer", 0,
                      QStringLiteral("The preference window is not available"));
    Unload(UnloadMode::Code);
}

void frmFidFailEngineer::cmdEngFidFailRelease_Click()
{
    TraceScope trace("frmFidFailEngineer::cmdEngFidFailRelease_Click", Procedure::Sub);
    // The inspection is ended while the dialog is still up, so an error raised here leaves it
    // open. The camera view is marked last, once the form has unloaded.
    General::EndInspection();
    Unload(UnloadMode::Code);
    MarkCameraView();
}

void frmFidFailEngineer::cmdEngFidFailHelp_Click()
{
    TraceScope trace("frmFidFailEngineer::cmdEngFidFailHelp_Click", Procedure::Sub);
    // Help is a plain message box with text 518, not a page of a help file. The form is not
    // unloaded, so the engineer returns to the same choices.
    StandardBoxRequest box;
    box.prompt = TextOrEmpty(518);
    box.buttons = 64;
    box.title = QStringLiteral("Kyv");
    Dialogs().StandardBox(box);
}

} // namespace gui
