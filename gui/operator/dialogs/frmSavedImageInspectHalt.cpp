/*
 * Halts a saved-image run until one of its buttons decides how to go on. Continue, False Fail and
 * False Accept all pass through Answer, which packs a code into a record, sends it with
 * DisplayAllImages and unloads the window. Edit takes another path: it hands the current type to
 * the device editor and leaves the window open, so the run still waits for an answer.
 */
#include "gui/operator/dialogs/frmSavedImageInspectHalt.h"

#include "gui/operator/client/OperatorClient.h"
#include "gui/operator/dialogs/FiducialDialog.h"
#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/BoardProgram.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/training/RW38General.h"

namespace gui
{

namespace
{

// These values go out unchanged in the answer record, so they cannot be renumbered here alone.
// None is 0, the value of the record's other fields.
constexpr int kContinue = 1;
constexpr int kFalseFail = 2;
constexpr int kFalseAccept = 3;

} // namespace

frmSavedImageInspectHalt::frmSavedImageInspectHalt()
    : Form("frmSavedImageInspectHalt"), frmMultipleImageInspection(new QGroupBox(this))
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    SizeTwips(*this, 5130, 3420);
    MoveTwips(*this, 1050, 900);
    frmMultipleImageInspection->setObjectName(QStringLiteral("frmMultipleImageInspection"));
    PlaceTwips(*frmMultipleImageInspection, 120, 120, 4875, 3060);
    // The buttons belong to the group box, so their positions count from its corner: cmdFalseFail
    // ends at 2760 + 1275 = 4035, inside the frame's width of 4875.
    QWidget* frame = frmMultipleImageInspection;
    // The four button pointers have no value until these assignments, so the Connect calls have to
    // come after them.
    cmdMultImageGo = DialogButton(frame, "cmdMultImageGo", 840, 480, 1275, 960);
    cmdFalseFail = DialogButton(frame, "cmdFalseFail", 2760, 480, 1275, 960);
    cmdEditComponent = DialogButton(frame, "cmdEditComponent", 840, 1800, 1275, 960);
    cmdFalseAccept = DialogButton(frame, "cmdFalseAccept", 2760, 1800, 1275, 960);
    Connect(*this, cmdMultImageGo, "cmdMultImageGo_Click", [this] { cmdMultImageGo_Click(); });
    Connect(*this, cmdFalseFail, "cmdFalseFail_Click", [this] { cmdFalseFail_Click(); });
    Connect(*this, cmdFalseAccept, "cmdFalseAccept_Click", [this] { cmdFalseAccept_Click(); });
    Connect(*this, cmdEditComponent, "cmdEditComponent_Click",
            [this] { cmdEditComponent_Click(); });
}

void frmSavedImageInspectHalt::Form_Load()
{
    // Traced under the resource procedure's name, not as Form_Load.
    TraceScope trace("resSavedImageInspectHalt::Resources_frmSavedImageInspectHalt", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    TextStep(1335, [this](const QString& t) { setWindowTitle(t); });
    TextStep(1287, [this](const QString& t) { frmMultipleImageInspection->setTitle(t); });
    TextStep(1308, [this](const QString& t) { cmdMultImageGo->setText(t); });
    TextStep(11, [this](const QString& t) { cmdEditComponent->setText(t); });
    TextStep(12, [this](const QString& t) { cmdFalseFail->setText(t); });
    TextStep(1306, [this](const QString& t) { cmdFalseAccept->setText(t); });
}

std::array<std::int32_t, 7> frmSavedImageInspectHalt::AnswerRecord(int code)
{
    // The empty braces set all seven fields to zero. AnswerRecord(2), the False Fail answer, gives
    // 0, 0, 0, 0, 0, 2, 0.
    std::array<std::int32_t, 7> record{};
    record[5] = code;
    return record;
}

void frmSavedImageInspectHalt::Answer(int code)
{
    // The answer is sent before the window goes. If sending throws, Unload is not reached and the
    // window stays for another try.
    OperatorClient().DisplayAllImages(AnswerRecord(code));
    Unload(UnloadMode::Code);
}

void frmSavedImageInspectHalt::cmdMultImageGo_Click()
{
    TraceScope trace("frmSavedImageInspectHalt::cmdMultImageGo_Click", Procedure::Sub);
    Answer(kContinue);
}

void frmSavedImageInspectHalt::cmdFalseFail_Click()
{
    TraceScope trace("frmSavedImageInspectHalt::cmdFalseFail_Click", Procedure::Sub);
    Answer(kFalseFail);
}

void frmSavedImageInspectHalt::cmdFalseAccept_Click()
{
    TraceScope trace("frmSavedImageInspectHalt::cmdFalseAccept_Click", Procedure::Sub);
    Answer(kFalseAccept);
}

void frmSavedImageInspectHalt::cmdEditComponent_Click()
{
    TraceScope trace("frmSavedImageInspectHalt::cmdEditComponent_Click", Procedure::Sub);
    // Read before the editor is touched, so the steps below work on the type that was current at
    // the click.
    const QString type = General::GetCurrentType();
    // The editor edits the location's own type, not the global one.
    if (DeviceEditorLink* editor = SeamOf<DeviceEditorLink>().Find())
        editor->SetEditingGlobalType(false);
    // Runs with or without an editor window. When there is one, its global-type flag has already
    // been cleared at this point.
    RW38General::SetDeviceType(type, true);
}

} // namespace gui
