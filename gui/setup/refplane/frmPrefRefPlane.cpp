/*
 * Lets the user manage the trained vendors and decide how the reference plane is chosen. Loading
 * fills the list and the combo box from the engine, then sets the check boxes from its stored
 * status while loading_ holds back the storing handlers. Later changes go back through
 * StoreStatus, which sends all four settings together, at certain clicks and when the page
 * unloads. ApplyEnablingRules derives which controls are usable from the enable box, the number of
 * vendors and the force box. Updating a vendor starts manual training and closes the preference
 * window.
 */
#include "gui/setup/refplane/frmPrefRefPlane.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/engineer/window/EngineerOwner.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/controls/ClickRelay.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/refplane/ManualTraining.h"
#include "gui/setup/refplane/frmRefPlaneNewVendor.h"
#include "gui/startup/client/StartupClient.h"

namespace gui
{

namespace
{
constexpr int kNameColumnTwips = 3000;
constexpr int kDateColumnTwips = 2100;
const QString kNone = QStringLiteral("None");

QLabel* PageLabel(QWidget* parent, const char* name, int left, int top, int width)
{
    return PlaceNamed(new QLabel(parent), name, left, top, width, 255);
}

CheckBox* PageCheckBox(QWidget* parent, const char* name, int left, int top)
{
    return PlaceNamed(new CheckBox(name, parent), name, left, top, 255, 255);
}

} // namespace

frmPrefRefPlane::frmPrefRefPlane(PreferencePageHost& host)
    : PreferencePage("frmPrefRefPlane", host),
      VendorsFrame(PlaceNamed(new QGroupBox(this), "VendorsFrame", 0, 0, kWidthTwips, 2235)),
      TrainedVendorList(PlaceNamed(new ListViewControl("TrainedVendorList", VendorsFrame),
                                   "TrainedVendorList", 120, 300, 4335, 1800)),
      AddVendorButton(DialogButton(VendorsFrame, "AddVendorButton", 4560, 300, 1215, 375)),
      UpdateVendorButton(DialogButton(VendorsFrame, "UpdateVendorButton", 4560, 780, 1215, 375)),
      DeleteVendorButton(DialogButton(VendorsFrame, "DeleteVendorButton", 4560, 1260, 1215, 375)),
      RefPlaneEnabledCheckBox(PageCheckBox(this, "RefPlaneEnabledCheckBox", 120, 2400)),
      EnableRefPlaneLabel(PageLabel(this, "EnableRefPlaneLabel", 420, 2400, 2535)),
      RefFromPadCheckBox(PageCheckBox(this, "RefFromPadCheckBox", 3060, 2400)),
      RefFromPadLabel(PageLabel(this, "RefFromPadLabel", 3360, 2400, 2535)),
      ForceSpecificReferencePlane(PageCheckBox(this, "ForceSpecificReferencePlane", 120, 2880)),
      lblForceSpecificReferencePlane(
          PageLabel(this, "lblForceSpecificReferencePlane", 420, 2880, 2895)),
      comBoxForcedReferencePlane(PlaceNamed(new ComboBox("comBoxForcedReferencePlane", this),
                                            "comBoxForcedReferencePlane", 3360, 2840, 2535, 315))
{
    TrainedVendorList->SetView(ListViewControl::View::Report);
    TrainedVendorList->SetExtendedStyle(0x20);
    // Needed for setEditText, which has no effect on a combo box that is not editable. It also
    // lets the box show a stored name that is not among its items.
    comBoxForcedReferencePlane->setEditable(true);
    // Ties a button to a member handler through Guarded. The outer lambda copies procedure and
    // handler because it outlives this constructor; the inner one may use references, as it runs
    // within the call.
    const auto click =
        [this](QPushButton* button, const char* procedure, void (frmPrefRefPlane::*handler)())
    {
        connect(button, &QPushButton::clicked, this,
                [this, procedure, handler] { Guarded(procedure, [&] { (this->*handler)(); }); });
    };
    click(AddVendorButton, "AddVendorButton_Click", &frmPrefRefPlane::AddVendorButton_Click);
    click(UpdateVendorButton, "UpdateVendorButton_Click",
          &frmPrefRefPlane::UpdateVendorButton_Click);
    click(DeleteVendorButton, "DeleteVendorButton_Click",
          &frmPrefRefPlane::DeleteVendorButton_Click);
    RefPlaneEnabledCheckBox->OnValueSet([this] { RefPlaneEnabledCheckBox_Click(); });
    RefFromPadCheckBox->OnValueSet([this] { RefFromPadCheckBox_Click(); });
    ForceSpecificReferencePlane->OnValueSet([this] { ForceSpecificReferencePlane_Click(); });
    // A QLabel has no clicked signal of its own, so the relay supplies one.
    new ClickRelay(*lblForceSpecificReferencePlane,
                   [this]
                   {
                       Guarded("lblForceSpecificReferencePlane_Click",
                               [this] { lblForceSpecificReferencePlane_Click(); });
                   });
}

void frmPrefRefPlane::Page_Load()
{
    // Stays set until the last step of the load. Otherwise setting the first check box would store
    // a status made up of loaded and not yet loaded values over the engine's own.
    loading_ = true;
    TextStep(1873, [this](const QString& t)
             { VendorsFrame->setTitle(t + StartupClient().BoardTemplate()); });
    TextStep(1876, CaptionOf(AddVendorButton));
    TextStep(1877, CaptionOf(UpdateVendorButton));
    TextStep(1878, CaptionOf(DeleteVendorButton));
    TextStep(1874, CaptionOf(EnableRefPlaneLabel));
    TextStep(1875, CaptionOf(RefFromPadLabel));
    TextStep(1868, CaptionOf(lblForceSpecificReferencePlane));
    // Only a first text: FillVendorList replaces it with a vendor name or None, and the stored
    // name replaces that in turn.
    TextStep(4092, [this](const QString& t) { comBoxForcedReferencePlane->setEditText(t); });

    UpdateVendorButton->setEnabled(false);
    DeleteVendorButton->setEnabled(false);
    ListModel& rows = TrainedVendorList->ListItems();
    // Columns and rows are both emptied first, so that loading the page again does not add them a
    // second time.
    rows.ClearColumns();
    rows.Clear();
    rows.AddColumn(TextOrEmpty(1884));
    rows.AddColumn(TextOrEmpty(1885));
    TrainedVendorList->SetColumnWidth(1, TwipsToPixels(kNameColumnTwips));
    TrainedVendorList->SetColumnWidth(2, TwipsToPixels(kDateColumnTwips));
    FillVendorList();

    const SetupClient::RefPlaneStatus status = SetupClient().GetRefPlaneStatus();
    RefFromPadCheckBox->SetValue(status.refFromPad);
    RefPlaneEnabledCheckBox->SetValue(status.refPlaneEnable);
    // The box comes before the name because its handler, which does not check loading_, writes the
    // first vendor into the combo box. In the reverse order a forced second vendor would be shown
    // as the first, and stored as such on unloading.
    SkipOnError([&] { ForceSpecificReferencePlane->SetValue(status.isForcedRefPlane); });
    // The stored name stands even when no vendor has it.
    SkipOnError([&] { comBoxForcedReferencePlane->setEditText(status.choosenReferencePlane); });
    // Runs last, since it reads the check boxes and the row count set above.
    SkipOnError([this] { ApplyEnablingRules(); });
    loading_ = false;
}

void frmPrefRefPlane::Page_Unload()
{
    // Brings the force box and the edited name to the engine even if no storing click followed
    // their change.
    StoreStatus();
}

// Appends to the list and the combo box without emptying them, so DeleteVendorButton_Click clears
// both first. Afterwards the combo box shows the first vendor; with no vendors it gets the single
// entry None, while the list stays empty and its count of 0 still means no vendors.
void frmPrefRefPlane::FillVendorList()
{
    ListModel& rows = TrainedVendorList->ListItems();
    for (const SetupClient::Vendor& vendor : SetupClient().BareBoardVendors())
    {
        // Keys are the row numbers: names need not be unique to the list.
        ListItem& row = rows.Add(QString::number(rows.Count() + 1), vendor.name);
        // Subitem 1 is the second column, the creation date; the name is the row's own text.
        rows.SetSubItem(row, 1, vendor.created);
        comBoxForcedReferencePlane->AddItem(vendor.name);
    }
    if (rows.Count() > 0)
    {
        comBoxForcedReferencePlane->setEditText(rows.Item(1).Text());
        return;
    }
    comBoxForcedReferencePlane->AddItem(kNone);
    comBoxForcedReferencePlane->setEditText(kNone);
}

// There are three cases. With the enable box off, everything it governs is disabled, but the force
// box keeps its value. Enabled without vendors, forcing is switched off and unchecked, as there is
// nothing to force. Enabled with, say, two vendors, all controls are usable, except that the combo
// box also needs the force box checked.
void frmPrefRefPlane::ApplyEnablingRules()
{
    const bool enabled = RefPlaneEnabledCheckBox->Value() == CheckBox::Checked;
    for (QWidget* control :
         {static_cast<QWidget*>(RefFromPadCheckBox), static_cast<QWidget*>(RefFromPadLabel),
          static_cast<QWidget*>(TrainedVendorList), static_cast<QWidget*>(AddVendorButton)})
        control->setEnabled(enabled);
    if (!enabled)
    {
        for (QWidget* control :
             {static_cast<QWidget*>(UpdateVendorButton), static_cast<QWidget*>(DeleteVendorButton),
              static_cast<QWidget*>(ForceSpecificReferencePlane),
              static_cast<QWidget*>(lblForceSpecificReferencePlane),
              static_cast<QWidget*>(comBoxForcedReferencePlane)})
            control->setEnabled(false);
        return;
    }
    if (TrainedVendorList->ListItems().Count() == 0)
    {
        ForceSpecificReferencePlane->setEnabled(false);
        ForceSpecificReferencePlane->SetValue(CheckBox::Unchecked);
        comBoxForcedReferencePlane->setEnabled(false);
        lblForceSpecificReferencePlane->setEnabled(false);
        return;
    }
    for (QWidget* control :
         {static_cast<QWidget*>(UpdateVendorButton), static_cast<QWidget*>(DeleteVendorButton),
          static_cast<QWidget*>(ForceSpecificReferencePlane),
          static_cast<QWidget*>(lblForceSpecificReferencePlane)})
        control->setEnabled(true);
    comBoxForcedReferencePlane->setEnabled(ForceSpecificReferencePlane->Value() ==
                                           CheckBox::Checked);
}

// Applies the state of an empty list after the last vendor has been deleted. Adding stays
// possible, and the engine is not told of the unchecked box until the next StoreStatus.
void frmPrefRefPlane::DisableVendorControls()
{
    UpdateVendorButton->setEnabled(false);
    DeleteVendorButton->setEnabled(false);
    ForceSpecificReferencePlane->setEnabled(false);
    ForceSpecificReferencePlane->SetValue(CheckBox::Unchecked);
    comBoxForcedReferencePlane->setEnabled(false);
    lblForceSpecificReferencePlane->setEnabled(false);
}

void frmPrefRefPlane::StoreStatus()
{
    // The values are matched by position: from pad, enabled, forced, name. The first three are all
    // numbers, so exchanging two of them would still compile. The name is sent even when forcing
    // is off, and may be the None entry.
    SetupClient().SetRefPlaneStatus(
        {RefFromPadCheckBox->Value() == CheckBox::Checked ? 1 : 0,
         RefPlaneEnabledCheckBox->Value() == CheckBox::Checked ? 1 : 0,
         ForceSpecificReferencePlane->Value() == CheckBox::Checked ? 1 : 0,
         comBoxForcedReferencePlane->Text()});
}

void frmPrefRefPlane::RefPlaneEnabledCheckBox_Click()
{
    // The load's own settings are the engine's already.
    if (loading_)
        return;
    // Stored before the status bar is refreshed, so that the engine already has the new setting by
    // then.
    StoreStatus();
    SkipOnError([this] { ApplyEnablingRules(); });
    if (frmEngineer* engineer = EngineerWindowFor(nullptr))
        engineer->UpdateStatusBar();
}

void frmPrefRefPlane::RefFromPadCheckBox_Click()
{
    if (!loading_)
        StoreStatus();
}

void frmPrefRefPlane::lblForceSpecificReferencePlane_Click()
{
    StoreStatus();
}

// Checking the box proposes the first vendor in place of whatever name stood there. Unchecking it
// only disables the combo box and keeps its text, which the next store still sends.
void frmPrefRefPlane::ForceSpecificReferencePlane_Click()
{
    // The engine learns of it at the next store.
    ListModel& rows = TrainedVendorList->ListItems();
    if (rows.Count() > 0 && ForceSpecificReferencePlane->Value() == CheckBox::Checked)
    {
        comBoxForcedReferencePlane->setEnabled(true);
        comBoxForcedReferencePlane->setEditText(rows.Item(1).Text());
        return;
    }
    comBoxForcedReferencePlane->setEnabled(false);
}

// Returns the name in the first column, not the row key. An empty string means no selection, and
// both callers then stop without a message.
QString frmPrefRefPlane::SelectedVendor() const
{
    const ListItem* row = TrainedVendorList->SelectedItem();
    return row ? row->Text() : QString();
}

// The dialog is modeless, so this returns at once and the vendor list is not refilled here.
void frmPrefRefPlane::AddVendorButton_Click()
{
    frmRefPlaneNewVendor* dialog = new frmRefPlaneNewVendor(Host().Window());
    dialog->ShowModeless();
}

void frmPrefRefPlane::DeleteVendorButton_Click()
{
    const QString vendor = SelectedVendor();
    if (vendor.isEmpty())
        return;
    // Chooses the question to ask: deleting vendor A while A is in the combo box and the force box
    // is checked gives text 4105; with another name or the box unchecked it is 4106.
    const bool forced = vendor == comBoxForcedReferencePlane->Text() &&
                        ForceSpecificReferencePlane->Value() == CheckBox::Checked;
    if (ShowMessage(TextOrEmpty(forced ? 4105 : 4106), box::kYesNo, TextOrEmpty(1397)) != box::kYes)
        return;
    SetupClient().DeleteRefPlaneVendor(vendor);
    // Both are emptied because FillVendorList only appends; the remaining vendors would otherwise
    // appear twice. The refill also puts the first remaining vendor into the combo box, even if
    // another one was chosen before.
    TrainedVendorList->ListItems().Clear();
    comBoxForcedReferencePlane->clear();
    FillVendorList();
    if (TrainedVendorList->ListItems().Count() == 0)
        DisableVendorControls();
}

void frmPrefRefPlane::UpdateVendorButton_Click()
{
    const QString vendor = SelectedVendor();
    if (vendor.isEmpty())
        return;
    if (ShowMessage(TextOrEmpty(1766), box::kYesNo, TextOrEmpty(1765)) != box::kYes)
        return;
    // Training starts before the window closes, since closing unloads this page as well. The
    // vendor name is a local copy and does not depend on the list any more.
    BeginManualTraining(vendor);
    ClosePreferenceWindow();
}

} // namespace gui
