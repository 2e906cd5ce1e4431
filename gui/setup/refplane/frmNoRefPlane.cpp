/*
 * Asks what to do with a panel that has no reference plane and passes the answer on. Loading fills
 * the vendor list, preselects the engine's closest match and sets up the buttons for the current
 * guiMode, which also decides what cmdGotoEngineer does. Continue sends the chosen vendor and
 * retries the inspection, while training hands over to the wizard. The system alarm raised on
 * loading is lowered when the form unloads.
 */
#include "gui/setup/refplane/frmNoRefPlane.h"

#include "gui/operator/client/OperatorClient.h"
#include "gui/operator/general/CaptionSteps.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/links/TrainingWizardLink.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/login/frmLogin.h"

namespace gui
{

namespace
{

// The owner the dialog was shown with: the operator screen or the
// engineering window.
Form* OwnerForm(const QWidget* dialog)
{
    // Gives null when the dialog has no parent or the parent is not a Form; cmdTrainBoard_Click
    // then does nothing.
    return dynamic_cast<Form*>(dialog->parentWidget());
}

} // namespace

frmNoRefPlane::frmNoRefPlane()
    : Form("frmNoRefPlane"), ErrorImage(PicturePanel(this, "ErrorImage", 128, 240, 240, 735, 735)),
      errorLabel(DialogLabel(this, "errorLabel", 1200, 240, 4335, 1095)),
      lblVendorList(DialogLabel(this, "lblVendorList", 1200, 1500, 1095, 255)),
      VendorList(new QComboBox(this)),
      cmdContinue(DialogButton(this, "cmdContinue", 480, 2160, 1455, 435)),
      cmdGotoEngineer(DialogButton(this, "cmdGotoEngineer", 2160, 2160, 1455, 435)),
      cmdTrainBoard(DialogButton(this, "cmdTrainBoard", 3840, 2160, 1455, 435))
{
    // Unlike the other dialogs here, no close button is requested: the window is meant to be left
    // through one of its three buttons.
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetControlBox(false);
    SizeTwips(*this, 5775, 3120);
    setFixedSize(size());
    errorLabel->setWordWrap(true);
    VendorList->setObjectName(QStringLiteral("VendorList"));
    VendorList->setEditable(false);
    VendorList->setToolTip(QStringLiteral("Choose a Vendor"));
    PlaceTwips(*VendorList, 2400, 1440, 3135, 315);
    // Continuing without a vendor would inspect the panel with every
    // reference-plane offset 0: Continue waits for a choice.
    connect(VendorList, &QComboBox::currentIndexChanged, this,
            [this](int index) { cmdContinue->setEnabled(index >= 0); });
    connect(cmdContinue, &QPushButton::clicked, this,
            [this] { Guarded("cmdContinue_Click", [this] { cmdContinue_Click(); }); });
    connect(cmdGotoEngineer, &QPushButton::clicked, this,
            [this] { Guarded("cmdGotoEngineer_Click", [this] { cmdGotoEngineer_Click(); }); });
    connect(cmdTrainBoard, &QPushButton::clicked, this,
            [this] { Guarded("cmdTrainBoard_Click", [this] { cmdTrainBoard_Click(); }); });
}

void frmNoRefPlane::Form_Load()
{
    TextStep(4093, [this](const QString& t) { setWindowTitle(t); });
    TextStep(1918, [this](const QString& t) { errorLabel->setText(t); });
    TextStep(869, [this](const QString& t) { lblVendorList->setText(t); });
    TextStep(1308, [this](const QString& t) { cmdContinue->setText(t); });
    TextStep(131, [this](const QString& t) { cmdGotoEngineer->setText(t); });
    TextStep(1729, [this](const QString& t) { cmdTrainBoard->setText(t); });

    const SetupClient client;
    const QStringList vendors = client.BareBoardVendorList();
    VendorList->addItems(vendors);
    const int closest = client.ClosestRefPlaneVendor();
    // An index outside the list selects nothing: with three vendors, 0 to 2 are taken as they are,
    // while 3 or -1 gives -1 and the user has to choose.
    VendorList->setCurrentIndex(closest >= 0 && closest < vendors.size() ? closest : -1);
    // Set directly as well, since the combo box signals only a change. With an empty list the
    // index stays at -1 from the start, no signal comes, and Continue would stay enabled.
    cmdContinue->setEnabled(VendorList->currentIndex() >= 0);

    // In mode 2 the button ends the inspection, so it gets another caption. In other modes it
    // brings up the login window, and the alarm is raised.
    if (guiMode == 2)
        TextStep(424, [this](const QString& t) { cmdGotoEngineer->setText(t); });
    else
        OperatorClient().SetSystemAlarm(1);
    cmdTrainBoard->setEnabled(SeamOf<TrainingWizardLink>().Find() != nullptr);
    // Comes after the wizard check, so that being offline disables training even when a wizard is
    // available.
    if (StartupClient().IsOffline())
    {
        cmdTrainBoard->setEnabled(false);
        TextStep(1870, [this](const QString& t) { errorLabel->setText(t); });
    }
}

void frmNoRefPlane::Form_Unload()
{
    // Lowered in both windows, though only the operator screen raised it.
    OperatorClient().SetSystemAlarm(0);
}

void frmNoRefPlane::cmdContinue_Click()
{
    const int vendor = VendorList->currentIndex();
    if (vendor < 0)
        return;
    // The vendor is sent as its position in the list, so the combo box has to keep the order of
    // BareBoardVendorList and must not be sorted. It has to reach the engine before the retry,
    // which needs it.
    SetupClient().SetRefPlaneVendor(vendor);
    StartupClient().RetryInspection();
    Unload();
}

void frmNoRefPlane::cmdGotoEngineer_Click()
{
    if (guiMode == 2)
    {
        // Only this branch closes the dialog. Outside mode 2 it stays open behind the login
        // window, so the decision can still be made there.
        General::EndInspection();
        Unload();
        return;
    }
    // An engineer may log in and take over; the engine keeps waiting.
    if (frmLogin* login = LoadedInstance<frmLogin>())
        login->SetState(WindowState::Normal);
}

void frmNoRefPlane::cmdTrainBoard_Click()
{
    TrainingWizardLink* wizard = SeamOf<TrainingWizardLink>().Find();
    Form* owner = OwnerForm(this);
    if (!wizard || !owner)
        return;
    // The owner is this dialog's parent, so the wizard is shown before the dialog unloads. If
    // wizard or owner is absent, the dialog stays open for another choice.
    wizard->ShowWizard(*owner);
    Unload();
}

} // namespace gui
