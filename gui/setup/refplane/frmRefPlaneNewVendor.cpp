/*
 * Takes a vendor name, has resRefPlane check it and starts manual bare-board training under it.
 * The preference window is disabled at load and enabled again at unload, so a started training and
 * Cancel both leave through Unload. The training button follows the text of the name box, but the
 * name itself is judged only at the click.
 */
#include "gui/setup/refplane/frmRefPlaneNewVendor.h"

#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/setup/refplane/ManualTraining.h"
#include "gui/setup/refplane/resRefPlane.h"

namespace gui
{

// Members are initialised in header order, so newVendorFrame has to stay declared ahead of the
// labels and the edit box that are built inside it.
frmRefPlaneNewVendor::frmRefPlaneNewVendor(QWidget& preferenceWindow)
    : Form("frmRefPlaneNewVendor"),
      newVendorFrame(PlaceNamed(new QGroupBox(this), "newVendorFrame", 120, 120, 5415, 2295)),
      newVendorLabel1(DialogLabel(newVendorFrame, "newVendorLabel1", 240, 360, 4935, 495)),
      newVendorLabel2(DialogLabel(newVendorFrame, "newVendorLabel2", 240, 960, 4935, 735)),
      VendorNameEditBox(PlaceNamed(new TextBox("VendorNameEditBox", newVendorFrame),
                                   "VendorNameEditBox", 240, 1800, 4935, 315)),
      trainBareBoardButton(DialogButton(this, "trainBareBoardButton", 2280, 2560, 1695, 375)),
      cancelButton(DialogButton(this, "cancelButton", 4080, 2560, 1455, 375)),
      preferenceWindow_(&preferenceWindow)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SizeTwips(*this, 5655, 3075);
    newVendorLabel1->setWordWrap(true);
    newVendorLabel2->setWordWrap(true);
    trainBareBoardButton->setDefault(true);
    SetCancelButton(cancelButton);
    VendorNameEditBox->OnValueSet([this] { VendorNameEditBox_Change(); });
    connect(trainBareBoardButton, &QPushButton::clicked, this,
            [this]
            { Guarded("trainBareBoardButton_Click", [this] { trainBareBoardButton_Click(); }); });
    connect(cancelButton, &QPushButton::clicked, this,
            [this] { Guarded("cancelButton_Click", [this] { cancelButton_Click(); }); });
}

void frmRefPlaneNewVendor::Form_Load()
{
    if (preferenceWindow_)
        preferenceWindow_->setEnabled(false);
    // Off until VendorNameEditBox_Change finds text in the box.
    trainBareBoardButton->setEnabled(false);
    TextStep(1879, [this](const QString& t) { setWindowTitle(t); });
    TextStep(1880, [this](const QString& t) { newVendorFrame->setTitle(t); });
    TextStep(1881, CaptionOf(newVendorLabel1));
    TextStep(1882, CaptionOf(newVendorLabel2));
    TextStep(1883, CaptionOf(trainBareBoardButton));
    TextStep(31, CaptionOf(cancelButton));
}

void frmRefPlaneNewVendor::Form_Unload()
{
    // The QPointer turns null by itself if the preference window was destroyed in the meantime,
    // hence the test.
    if (preferenceWindow_)
        preferenceWindow_->setEnabled(true);
}

void frmRefPlaneNewVendor::VendorNameEditBox_Change()
{
    // Only emptiness counts here: "A-1" enables the button too and is refused at the click.
    trainBareBoardButton->setEnabled(!VendorNameEditBox->Text().isEmpty());
}

void frmRefPlaneNewVendor::cancelButton_Click()
{
    Unload();
}

void frmRefPlaneNewVendor::trainBareBoardButton_Click()
{
    // Sent as typed: the engine's file name keeps the engineer's case.
    const QString vendor = VendorNameEditBox->Text();
    // A refused name, or a trained one the user does not confirm, leaves the dialog open with its
    // text for another try.
    if (!resRefPlane::ValidateVendorName(vendor, false))
        return;
    BeginManualTraining(vendor);
    // This dialog is unloaded before the preference window it has disabled is closed.
    Unload();
    ClosePreferenceWindow();
}

} // namespace gui
