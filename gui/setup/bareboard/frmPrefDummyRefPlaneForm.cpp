/*
 * Builds the end-training page and runs its one button. The constructor places the controls,
 * Page_Load fills in their texts by number, and a click passes the work to the engineering
 * window's own command. That window's inManualBareBoardTraining flag, read once the command has
 * returned, decides whether this page stays or gives way to a new frmPrefRefPlane.
 */
#include "gui/setup/bareboard/frmPrefDummyRefPlaneForm.h"

#include "gui/engineer/window/EngineerOwner.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/setup/refplane/frmPrefRefPlane.h"

namespace gui
{

// The label starts 240 twips in and is 480 narrower than the frame, which leaves 240 free on the
// right as well. The button ends at 1920 + 495 = 2415, inside the frame's 2775.
frmPrefDummyRefPlaneForm::frmPrefDummyRefPlaneForm(PreferencePageHost& host)
    : PreferencePage("frmPrefDummyRefPlaneForm", host),
      frmTrainingMode(PlaceNamed(new QGroupBox(this), "frmTrainingMode", 0, 0, kWidthTwips, 2775)),
      lblUserInstructions(
          DialogLabel(frmTrainingMode, "lblUserInstructions", 240, 480, kWidthTwips - 480, 1095)),
      cmdEndReferencePlaneTraining(
          DialogButton(frmTrainingMode, "cmdEndReferencePlaneTraining", 1920, 1920, 2055, 495))
{
    lblUserInstructions->setWordWrap(true);
    lblUserInstructions->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    connect(cmdEndReferencePlaneTraining, &QPushButton::clicked, this,
            [this]
            {
                Guarded("cmdEndReferencePlaneTraining_Click",
                        [this] { cmdEndReferencePlaneTraining_Click(); });
            });
}

void frmPrefDummyRefPlaneForm::Page_Load()
{
    TextStep(1971, [this](const QString& t) { frmTrainingMode->setTitle(t); });
    TextStep(1970, CaptionOf(lblUserInstructions));
    TextStep(1969, CaptionOf(cmdEndReferencePlaneTraining));
}

void frmPrefDummyRefPlaneForm::cmdEndReferencePlaneTraining_Click()
{
    // The preference window is opened from the engineering window: the
    // training and its End Training command are that window's.
    frmEngineer* engineer = EngineerWindowFor(nullptr);
    if (!engineer)
        return;
    engineer->cmdEndTrainingMode_Click();
    if (engineer->inManualBareBoardTraining)
        return; // Cancel: the training goes on
    // Taken before Unload, so that the last step works through this local reference and touches no
    // member of the unloaded page.
    PreferencePageHost& host = Host();
    Unload();
    host.SetSelectedItemInToolsMenu(QStringLiteral("Reference Plane"), new frmPrefRefPlane(host));
}

} // namespace gui
