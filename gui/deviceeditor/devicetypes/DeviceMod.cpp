/*
 * Fills the algorithm folder tree and handles creating, deleting and revealing a device type in
 * the windows that show them. The functions keep no state: the selection in the list or tree is
 * the input, and the engine clients are made anew for each use. ShowAlgorithmFolders reports a
 * run-time error in a message box, while the other functions let it pass to their caller.
 */
#include "gui/deviceeditor/devicetypes/DeviceMod.h"

#include "gui/deviceeditor/client/DeviceEditorClient.h"
#include "gui/deviceeditor/client/DeviceTypesClient.h"
#include "gui/deviceeditor/links/DeviceTypeListsLink.h"
#include "gui/deviceeditor/newalgo/frmNewAlgo.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QLabel>
#include <QLineEdit>

namespace gui::DeviceMod
{

namespace
{
constexpr int kYesNoQuestion = 36;

QString SelectedName(const ListViewControl& list)
{
    const ListItem* selected = list.SelectedItem();
    return selected ? selected->Text() : QString();
}

} // namespace

// Only the exact key "_" is left out; a longer key that starts with an underscore still gets its
// folder.
bool ExcludeAlgorithmFolders(const QString& keyLetters)
{
    return keyLetters == QLatin1String("_");
}

// Both image numbers are references, so the defaults chosen here are also seen by the caller, even
// when giveImages is false and the nodes get 0. With -1 for both they become 1 and 2; with 5 and
// -1 they become 5 and 6.
void ShowAlgorithmFolders(TreeModel& tree, bool giveImages, const QString& keyPrefix, int& image,
                          int& selectedImage)
{
    TraceScope trace("DeviceMod::ShowAlgorithmFolders", Procedure::Sub);
    if (image < 0)
        image = 1;
    if (selectedImage < 0)
        selectedImage = image + 1;
    try
    {
        for (const EngineerClient::Algorithm& folder : EngineerClient().PrimaryAlgorithms())
        {
            if (ExcludeAlgorithmFolders(folder.keyLetters))
                continue;
            tree.Add(nullptr, keyPrefix + folder.keyLetters, folder.name, giveImages ? image : 0,
                     giveImages ? selectedImage : 0);
        }
    }
    catch (const RuntimeError& error)
    {
        // The error ends the loop, but folders added before it stay in the tree.
        Dialogs().StandardBox({QStringLiteral("ShowAlgorithmFolders: ") + error.Description(),
                               box::kOkOnly, QString(), QString(), 0});
    }
}

void NewDeviceType(ListViewControl& list, Form& owner)
{
    TraceScope trace("DeviceMod::NewDeviceType", Procedure::Sub);
    // Every opening starts from a fresh window.
    if (frmNewAlgo* open = LoadedInstance<frmNewAlgo>())
        open->Unload(UnloadMode::Code);
    frmNewAlgo& window = FormInstance<frmNewAlgo>();
    const QString basedOn = SelectedName(list);
    if (!basedOn.isEmpty())
    {
        window.lblRefdeviceType->setText(basedOn);
        window.txtNewDeviceType->setText(basedOn.left(1));
    }
    window.ShowModeless(&owner);
}

void DeleteDeviceType(ListViewControl& list, Form& owner)
{
    TraceScope trace("DeviceMod::DeleteDeviceType", Procedure::Sub, "Entering with parameters (%)",
                     owner.objectName());
    ListItem* selected = list.SelectedItem();
    if (!selected || selected->Text().isEmpty())
        return trace.Exit();
    const QString name = selected->Text();
    const int answer = Dialogs().StandardBox(
        {TextOrEmpty(676) + name + u'?', kYesNoQuestion, TextOrEmpty(636), QString(), 0});
    if (answer != box::kYes)
        return trace.Exit();
    const DeviceTypesClient engine;
    // The engine deletes first: if it refuses, the exception leaves the row in the list and
    // nothing is committed.
    engine.DeleteDeviceType(name);
    list.ListItems().Remove(selected->Index());
    engine.CommitChangesToDatabase();
}

void EnsureNewDeviceTypeVisible(const QString& deviceType, DeviceTypeListsWindow& window)
{
    TraceScope trace("DeviceMod::EnsureNewDeviceTypeVisible", Procedure::Sub,
                     "Entering with parameters (%)", deviceType);
    const QString keyLetters = DeviceEditorClient().KeyLettersForAlgorithm(deviceType);
    TreeControl& tree = window.FolderTree();
    // The key letters are looked up without a prefix, whereas ShowAlgorithmFolders puts keyPrefix
    // before them. The folder has to be selected before the window is asked for its algorithm, and
    // the list is searched only after that.
    tree.SetSelectedItem(&FoundItem(tree.Nodes().Find(keyLetters)));
    window.GetAlgorithmAssociatedWithDeviceType();
    ListViewControl& list = window.DeviceTypeList();
    // A type that is not in the list leaves selection and focus in the list as they are, without
    // an error.
    if (ListItem* item = list.ListItems().FindItem(deviceType))
    {
        list.EnsureVisible(*item);
        list.SetSelectedItem(item);
        list.setFocus();
    }
}

} // namespace gui::DeviceMod
