#pragma once
// The export of device types: the engineer picks a source and a destination
// device-type database, ticks types of the source and chooses what happens
// to types the destination already holds (overwrite, skip, or ask for each);
// the engine deletes the overwritten types from the destination, commits it
// and copies the chosen types. The board template is mapped to other
// databases on the way (which loads them in the engine) and back to its own
// when the window closes, or at once when an export ends with nothing to
// copy. The window keeps its own English captions.

#include "gui/runtime/controls/ImageList.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QPushButton>
#include <QString>
#include <QStringList>

namespace gui
{

class frmExportDeviceTypes final : public Form
{
public:
    frmExportDeviceTypes();

    // At most this many databases and device types are taken from the
    // engine's lists; the rest are left out.
    static constexpr int kMostDatabases = 1000;
    static constexpr int kMostDeviceTypes = 100000;

    QGroupBox* fraSourceDatabase;
    ComboBox* imgcboSourceDatabase;
    QGroupBox* fraDestinationDatabase;
    ComboBox* imgcboDestinationDatabase;
    QGroupBox* fraOverwriteExisting;
    OptionButton* optYes;
    OptionButton* optNo;
    OptionButton* optAsk;
    ListViewControl* lvwDeviceTypes;
    QPushButton* cmdExport;
    QPushButton* cmdSelectAll;
    ImageList ilsExport;

    // The database loaded when the window opened.
    QString InitialDatabase;

    // The key (database name) of a combo's selected item; empty when none.
    static QString SelectedKey(const ComboBox& combo);

    void PopulateDatabaseList(ComboBox& combo);
    void PopulateDeviceTypesList(ListViewControl& list, const QString& header,
                                 const QString& database);
    static void CheckAllOfAList(ListViewControl& list);
    // The keys of the ticked items, in list order.
    static QStringList GetListOfDevices(const ListViewControl& list);
    // The overwrite rule, run while the destination is loaded: the names to
    // export (types the destination holds are deleted there first, skipped,
    // or asked about); empty when none is left or the question was
    // cancelled.
    QStringList ValidateExportList(const QStringList& list);

    void imgcboSourceDatabase_Click();
    void cmdSelectAll_Click();
    void lvwDeviceTypes_DblClick();
    void lvwDeviceTypes_ItemCheck(ListItem& item);
    void cmdExport_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    // The export once the choices are checked; a message to show when it
    // could not run (0: none).
    int Export(const QString& source, const QString& destination);
};

} // namespace gui
