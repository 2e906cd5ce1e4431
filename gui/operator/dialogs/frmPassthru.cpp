/*
 * Builds a fixed-size notice with a single Restore button that requests an inspection mode again.
 * The constructor sets design texts and centres the window, and Form_Load replaces the texts with
 * localised ones. The click handler picks the mode from autoInspectAndRelease and the route from
 * the machine I/O setting; it does not unload the notice itself.
 */
#include "gui/operator/dialogs/frmPassthru.h"

#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/startup/general/MachineIOSetting.h"

#include <QGuiApplication>
#include <QScreen>

namespace gui
{

frmPassthru::frmPassthru()
    : Form("frmPassthru"), SSPanel1(new Panel3D("SSPanel1", this)),
      Label1(DialogLabel(this, "Label1", 1935, 375, 3720, 1065)),
      Frame1(Separator(this, "Frame1", 60, 1545, 5730, 120)),
      cmdrestore(DialogButton(this, "cmdrestore", 4500, 1740, 1215, 495))
{
    // With CustomizeWindowHint only the hints named here apply, so the title bar has no close
    // button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    SetControlBox(false);
    SizeTwips(*this, 5895, 2385);
    // Freezes the size as it is now, so it has to follow SizeTwips.
    setFixedSize(size());
    PlaceTwips(*SSPanel1, 390, 315, 1065, 930);
    SSPanel1->SetBevel(Panel3D::Bevel::Raised);
    Label1->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 9.75));
    cmdrestore->setText(QStringLiteral("Restore"));
    cmdrestore->setDefault(true);
    connect(cmdrestore, &QPushButton::clicked, this,
            [this] { Guarded("cmdrestore_Click", [this] { cmdrestore_Click(); }); });
    // Needs the final window size, hence its place at the end. A window 400 pixels wide on a
    // 1920-pixel screen gets x = (1920 - 400) / 2 = 760; without a primary screen it is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move((screen->size().width() - width()) / 2, (screen->size().height() - height()) / 2);
}

void frmPassthru::Form_Load()
{
    TraceScope trace("resPassthru::Resources_frmPassthru", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    SkipOnError([this] { LocaliseMod::SetLocalisedFormFont(*this); });
    TextStep(190, [this](const QString& t) { setWindowTitle(t); });
    TextStep(603, [this](const QString& t) { Label1->setText(t); });
    TextStep(193, [this](const QString& t) { cmdrestore->setText(t); });
    TextStep(604, [this](const QString& t) { cmdrestore->setToolTip(t); });
}

void frmPassthru::cmdrestore_Click()
{
    TraceScope trace("frmPassthru::cmdrestore_Click", Procedure::Sub);
    const int mode = autoInspectAndRelease.toBool() ? kyvAutomatic : kyvManual;
    // The mode is the same on both routes; only the first also passes kyvBoth.
    if (MachineIOSetting::MCIO_ON())
        StartupClient().SetInspectionMode(mode, kyvBoth);
    else
        StartupClient().SetInspectionModeOpto(mode);
}

} // namespace gui
