/*
 * Shows a PLC error with its remedy and lets the user acknowledge it. The caller supplies the two
 * texts and nErrorCode through public members; nothing here fills them. A click on the button
 * turns the number into a module, resets that module, starts the recovery and, if the lighting
 * controller page is loaded, switches one machine output off. The window does not close itself
 * after an acknowledgement.
 */
#include "gui/setup/plc/frmPLCError.h"

#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/plc/PlcModules.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/machine/MachineSettings.h"

#include <QGuiApplication>
#include <QScreen>

namespace gui
{

namespace
{

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption, int top, int height)
{
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*frame, 120, top, 3600, height);
    return frame;
}

QLabel* CentredLabel(QWidget* parent, const char* name, int height)
{
    QLabel* label = DialogLabel(parent, name, 120, 270, 3360, height);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

frmPLCError::frmPLCError()
    : Form("frmPLCError"), fraError(Frame(this, "fraError", "Error", 120, 1215)),
      lblError(CentredLabel(fraError, "lblError", 855)),
      fraErrorFix(Frame(this, "fraErrorFix", "How to Fix:", 1440, 1335)),
      lblErrorFix(CentredLabel(fraErrorFix, "lblErrorFix", 975)),
      cmdResetErrorCondition(DialogButton(this, "cmdResetErrorCondition", 1080, 2880, 1695, 435))
{
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SizeTwips(*this, 3945, 3750);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("PLC Error"));
    // Works on a copy of the label's font, so only the weight changes and family and size stay as
    // they were.
    QFont bold = lblError->font();
    bold.setBold(true);
    lblError->setFont(bold);
    cmdResetErrorCondition->setText(QStringLiteral("Fault Acknowledge"));
    connect(cmdResetErrorCondition, &QPushButton::clicked, this,
            [this] {
                Guarded("cmdResetErrorCondition_Click", [this] { cmdResetErrorCondition_Click(); });
            });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
}

frmPLCError::~frmPLCError() = default;

void frmPLCError::Form_Load()
{
    TraceScope trace("frmPLCError::Form_Load", Procedure::Sub);
    // Placement is a convenience: if the helper fails, the error is skipped and the window still
    // opens with its button working.
    SkipOnError(
        [this]
        {
            placement_ = std::make_unique<CFormHelper>();
            placement_->AttachForm(this, true);
            placement_->SetAlwaysOnTop(true);
        });
}

// Reads nErrorCode at the time of the call, so a number changed while the window is open counts at
// the next click. The result stays in module_, where ModuleToReset can read it afterwards.
void frmPLCError::DetermineModuleToReset()
{
    TraceScope trace("frmPLCError::DetermineModuleToReset", Procedure::Sub);
    // An unlisted error resets no rail (module 0 only clears the error),
    // never the module of an earlier acknowledgement.
    module_ = ModuleOfPlcError(nErrorCode);
}

void frmPLCError::cmdResetErrorCondition_Click()
{
    TraceScope trace("frmPLCError::cmdResetErrorCondition_Click", Procedure::Sub);
    // Has to come first: the reset below uses module_, which would otherwise still hold the result
    // of the previous click, or 0 before the first.
    DetermineModuleToReset();
    SetupClient().ResetPLCAfterError(module_);
    General::RecoverIfAWAProblemsOccur(true);
    // The page may not be registered at all, or registered but not loaded; in both cases the
    // output is left untouched.
    LightingControllerPageLink* lighting = SeamOf<LightingControllerPageLink>().Find();
    if (lighting && lighting->IsLoaded())
        StartupClient().SetMachineIOOutput(QStringLiteral("Lighting Controller AWA Home"), false);
}

} // namespace gui
