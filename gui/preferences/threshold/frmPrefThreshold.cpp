/*
 * Builds a page that lists device types, starts engine visits of the selected one and shows
 * threshold text in a label. Page_Load sets the texts, installs the page as the readout link and
 * then fills the list, while Page_Unload undoes the link and the filled flag. Both view buttons go
 * through Visit, which differs between them only in the engine call it is handed. After a visit
 * the global displayViewMode is switched, and readings come back through ShowThresholdText.
 */
#include "gui/preferences/threshold/frmPrefThreshold.h"

#include "gui/engineer/client/EngineerClient.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/trace/TraceLog.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/client/StartupClient.h"

#include "Veskor/VeskorTypes.h"

namespace gui
{

// Starts false, so the first load fills the list. FillList sets it as its last step, which leaves
// it false when an error stops the filling halfway.
bool thresholdListFilled = false;

frmPrefThreshold::frmPrefThreshold(PreferencePageHost& host)
    : PreferencePage("frmPrefThreshold", host),
      pnlThreshold(PlaceNamed(new Panel3D("pnlThreshold", this), "pnlThreshold", 0, 0, kWidthTwips,
                              kHeightTwips)),
      suiThresholdAlgorithms(PlaceNamed(new QTreeWidget(pnlThreshold), "suiThresholdAlgorithms",
                                        240, 240, 2895, 3015)),
      cmdViewGoodDevice(
          PlaceNamed(new QPushButton(pnlThreshold), "cmdViewGoodDevice", 3360, 240, 2325, 615)),
      cmdViewBadDevice(
          PlaceNamed(new QPushButton(pnlThreshold), "cmdViewBadDevice", 3360, 1020, 2325, 615)),
      lblThresholdValue(
          PlaceNamed(new QLabel(pnlThreshold), "lblThresholdValue", 3360, 1860, 2325, 375))
{
    suiThresholdAlgorithms->setColumnCount(1);
    suiThresholdAlgorithms->setRootIsDecorated(false);
    // SelectedDeviceType takes the first selected entry, which is the only one under single
    // selection.
    suiThresholdAlgorithms->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(cmdViewGoodDevice, &QPushButton::clicked, this,
            [this] { Guarded("cmdViewGoodDevice_Click", [this] { cmdViewGoodDevice_Click(); }); });
    connect(cmdViewBadDevice, &QPushButton::clicked, this,
            [this] { Guarded("cmdViewBadDevice_Click", [this] { cmdViewBadDevice_Click(); }); });
}

void frmPrefThreshold::Page_Load()
{
    TraceScope trace("frmPrefThreshold::Form_Load", Procedure::Sub);
    const int offset = languageOffset;
    // The header needs a string list, so the plain caption helper used for the buttons does not
    // fit and a lambda wraps the text.
    TextStep(591, offset,
             [this](const QString& text) { suiThresholdAlgorithms->setHeaderLabels({text}); });
    TextStep(1107, offset, ToolTipOf(suiThresholdAlgorithms));
    TextStep(1108, offset, CaptionOf(cmdViewGoodDevice));
    TextStep(1108, offset, ToolTipOf(cmdViewGoodDevice));
    TextStep(1109, offset, CaptionOf(cmdViewBadDevice));
    TextStep(1109, offset, ToolTipOf(cmdViewBadDevice));
    TextStep(1110, offset, CaptionOf(lblThresholdValue));
    TextStep(1111, offset, ToolTipOf(lblThresholdValue));
    // From here threshold texts can reach ShowThresholdText. The installation is kept in readout_
    // until Page_Unload replaces it with an empty one.
    readout_ = SeamOf<ThresholdReadoutLink>().Install(*this);
    InitialiseThresholdTab();
}

void frmPrefThreshold::Page_Unload()
{
    TraceScope trace("frmPrefThreshold::Form_Unload", Procedure::Sub);
    readout_ = SeamInstallation();
    thresholdListFilled = false;
}

void frmPrefThreshold::InitialiseThresholdTab()
{
    TraceScope trace("frmPrefThreshold::InitialiseThresholdTab", Procedure::Sub);
    try
    {
        lblThresholdValue->clear();
        if (!thresholdListFilled)
            FillList();
        // The table is enabled whether the list was just filled, was already there or failed to
        // fill; the error path makes the same call before it shows its message.
        EngineerClient().EnableXYTable(true);
    }
    catch (const RuntimeError& error)
    {
        // The entries added so far stay; the list is built again at the
        // next load.
        EngineerClient().EnableXYTable(true);
        Dialogs().StandardBox({error.Description(), box::kOkOnly, QString(), QString(), 0});
    }
}

void frmPrefThreshold::FillList()
{
    // A fresh list of locations for each type: nothing of one type's answer
    // can count for the next.
    const StartupClient startup;
    // A type with a single location is left out and one with two is listed.
    for (const QString& type : PreferencesClient().DeviceTypeNames())
        if (startup.AssociatedLocations(type, kyvDeviceType, kyvAll).size() > 1)
            new QTreeWidgetItem(suiThresholdAlgorithms, QStringList{type});
    // Reached only when no query raised an error, so a partly filled list does not count as
    // filled.
    thresholdListFilled = true;
}

QString frmPrefThreshold::SelectedDeviceType() const
{
    const QList<QTreeWidgetItem*> selected = suiThresholdAlgorithms->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

// Shared body of both view commands. The parameter is a plain function pointer, so the lambdas
// passed in cannot capture anything; the device type reaches them as their argument.
void frmPrefThreshold::Visit(void (*start)(const QString& deviceType))
{
    // Cleared before the visit starts, so a reading from the previous device is not taken for one
    // of the new visit, even when the start fails.
    lblThresholdValue->clear();
    const QString type = SelectedDeviceType();
    try
    {
        // With nothing selected no visit is started, but no error arises either, so the view mode
        // below is still set.
        if (!type.isEmpty())
            start(type);
    }
    catch (const RuntimeError& error)
    {
        // A failing visit ends the command quietly: the view stays as it is.
        General::TraceLog("frmPrefThreshold::Visit", 0, error.Description(), {});
        return;
    }
    // Set only after the start call has returned; the error path leaves before this line and keeps
    // the earlier mode.
    displayViewMode = kThresholdViewMode;
}

void frmPrefThreshold::cmdViewGoodDevice_Click()
{
    TraceScope trace("frmPrefThreshold::cmdViewGoodDevice_Click", Procedure::Sub);
    Visit([](const QString& type) { EngineerClient().StartInspectAllBoard1AsGood(type); });
}

void frmPrefThreshold::cmdViewBadDevice_Click()
{
    TraceScope trace("frmPrefThreshold::cmdViewBadDevice_Click", Procedure::Sub);
    Visit([](const QString& type) { EngineerClient().StartInspectAllBoard2AsBad(type); });
}

void frmPrefThreshold::ShowThresholdText(const QString& text)
{
    lblThresholdValue->setText(text);
}

} // namespace gui
