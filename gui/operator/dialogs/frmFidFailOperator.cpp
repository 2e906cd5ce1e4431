/*
 * Builds the operator's fiducial-failure dialog and turns its buttons into board and engine
 * actions. The constructor creates the controls and connects each button to its handler; Form_Load
 * then fills in the captions and sets helpFile, which the help handler reads, so loading has to
 * come before help. Retry and Release do their work first and unload the dialog last, while paging
 * the engineer and asking for help leave it open.
 */
#include "gui/operator/dialogs/frmFidFailOperator.h"

#include "gui/operator/client/OperatorClient.h"
#include "gui/operator/dialogs/FiducialDialog.h"
#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/login/frmLogin.h"

namespace gui
{

frmFidFailOperator::frmFidFailOperator()
    : Form("frmFidFailOperator"), Label1(DialogLabel(this, "Label1", 2265, 630, 6400, 435)),
      PnlPicture(PicturePanel(this, "PnlPicture", kWarningPicture, 1170, 405, 960, 885)),
      Frame1(Separator(this, "Frame1", 225, 1500, 8520, 75)),
      cmdOperFidFailRetry(DialogButton(this, "cmdOperFidFailRetry", 3675, 1785, 1590, 495)),
      cmdOperFidFailPageEngineer(
          DialogButton(this, "cmdOperFidFailPageEngineer", 5400, 1785, 1590, 495)),
      cmdOperFidFailRelease(DialogButton(this, "cmdOperFidFailRelease", 7155, 1785, 1590, 495)),
      cmdOperFidFailHelp(new PictureButton("cmdOperFidFailHelp", this))
{
    SetUpFiducialDialog(*this, *Label1, *cmdOperFidFailHelp, 105, 1575);
    cmdOperFidFailRetry->setDefault(true);
    SetCancelButton(cmdOperFidFailRelease);
    Connect(*this, cmdOperFidFailRetry, "cmdOperFidFailRetry_Click",
            [this] { cmdOperFidFailRetry_Click(); });
    Connect(*this, cmdOperFidFailPageEngineer, "cmdOperFidFailPageEngineer_Click",
            [this] { cmdOperFidFailPageEngineer_Click(); });
    Connect(*this, cmdOperFidFailRelease, "cmdOperFidFailRelease_Click",
            [this] { cmdOperFidFailRelease_Click(); });
    Connect(*this, cmdOperFidFailHelp, "cmdOperFidFailHelp_Click",
            [this] { cmdOperFidFailHelp_Click(); });
}

void frmFidFailOperator::Form_Load()
{
    // The trace carries the name of the resource procedure, not Form_Load, so search a trace for
    // that name.
    TraceScope trace("resFidFailOperator::Resources_frmFidFailOperator", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // Covers the label, Help and Retry; the other two buttons get their texts in the steps below.
    SetFiducialTexts(*this, *Label1, *cmdOperFidFailHelp, *cmdOperFidFailRetry);
    TextStep(131, [this](const QString& t) { cmdOperFidFailPageEngineer->setText(t); });
    TextStep(132, [this](const QString& t) { cmdOperFidFailPageEngineer->setToolTip(t); });
    TextStep(129, [this](const QString& t) { cmdOperFidFailRelease->setText(t); });
    TextStep(130, [this](const QString& t) { cmdOperFidFailRelease->setToolTip(t); });
    helpFile = OperatorHelpFile();
}

void frmFidFailOperator::cmdOperFidFailRetry_Click()
{
    TraceScope trace("frmFidFailOperator::cmdOperFidFailRetry_Click", Procedure::Sub);
    // The retry request goes out before the unload: if it throws, the dialog stays and the
    // operator can press again.
    StartupClient().RetryInspection();
    Unload(UnloadMode::Code);
}

void frmFidFailOperator::cmdOperFidFailPageEngineer_Click()
{
    TraceScope trace("frmFidFailOperator::cmdOperFidFailPageEngineer_Click", Procedure::Sub);
    // Nothing happens when the login is not loaded. Otherwise it returns to its normal size, and
    // this dialog stays open because the failure is still unanswered.
    if (frmLogin* login = LoadedInstance<frmLogin>())
        login->SetState(WindowState::Normal);
}

void frmFidFailOperator::cmdOperFidFailRelease_Click()
{
    TraceScope trace("frmFidFailOperator::cmdOperFidFailRelease_Click", Procedure::Sub);
    // The result file is written before the board leaves. An exception here skips both the eject
    // and the unload, so board and dialog stay where they are.
    OperatorClient().WriteBlankRepFile();
    General::EjectBoard();
    Unload(UnloadMode::Code);
}

void frmFidFailOperator::cmdOperFidFailHelp_Click()
{
    TraceScope trace("frmFidFailOperator::cmdOperFidFailHelp_Click", Procedure::Sub);
    Help().ShowHelp(helpFile, 1007);
}

} // namespace gui
