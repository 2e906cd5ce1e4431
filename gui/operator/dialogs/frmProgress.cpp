/*
 * Builds a small window with two labels in one panel and fills them once, at load, with the
 * selected program and the source folder. The panel starts hidden and Form_Load reveals it.
 * Nothing here updates the texts afterwards, so both values must be set before the window is
 * loaded.
 */
#include "gui/operator/dialogs/frmProgress.h"

#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

// Both labels are children of SSPanel1, so their positions count from the panel's corner. Members
// initialise in declaration order, so SSPanel1 must stay declared before FileName and FromTo.
frmProgress::frmProgress()
    : Form("frmProgress"), SSPanel1(new Panel3D("SSPanel1", this)),
      FileName(DialogLabel(SSPanel1, "FileName", 705, 840, 2805, 240)),
      FromTo(DialogLabel(SSPanel1, "FromTo", 1275, 1170, 1500, 240))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    SetControlBox(false);
    SizeTwips(*this, 4320, 1950);
    setFixedSize(size());
    PlaceTwips(*SSPanel1, 90, 75, 4050, 1800);
    // Hides the labels too, as children of the panel.
    SSPanel1->setVisible(false);
    FileName->setText(QStringLiteral("File Name"));
    FileName->setAlignment(Qt::AlignCenter);
    FromTo->setText(QStringLiteral("From -> To"));
    FromTo->setAlignment(Qt::AlignCenter);
}

void frmProgress::Form_Load()
{
    TraceScope trace("frmProgress::Form_Load", Procedure::Sub);
    SkipOnError(
        [this]
        {
            SSPanel1->setVisible(true);
            FromTo->setVisible(true);
            FileName->setVisible(true);
        });
    SkipOnError([this] { LocaliseMod::SetLocalisedFormFont(*this); });
    TextStep(652, [this](const QString& t) { setWindowTitle(t); });
    TextStep(611,
             [this](const QString& t)
             {
                 // Without a selected program in the engineer window the
                 // label keeps its design text.
                 EngineerWindowLink* engineer = SeamOf<EngineerWindowLink>().Find();
                 // A missing engineer window and an empty selection both give an empty string, so
                 // one test covers both; Raise then leaves the step before setText.
                 const QString selected = engineer ? engineer->SelectedProgram() : QString();
                 if (selected.isEmpty())
                     Raise(kErrObjectNotSet);
                 FileName->setText(t + selected);
             });
    // The folder is appended directly, so any space between the two has to be part of the text.
    TextStep(255, [this](const QString& t) { FromTo->setText(t + cadFolder); });
}

} // namespace gui
