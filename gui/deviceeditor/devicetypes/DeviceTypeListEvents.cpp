/*
 * Connects the folder tree, the type list and the menu toolbar of one window to the handlers it
 * supplies. Each lambda keeps its own copy of its handler, so the handlers struct may go after the
 * call, but it holds the window by reference, so the window must outlive the connections.
 */
#include "gui/deviceeditor/devicetypes/DeviceTypeListEvents.h"

#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/forms/Form.h"

namespace gui
{

void WireDeviceTypeLists(Form& window, TreeControl& tree, ListViewControl& list,
                         ToolBarControl& bar, DeviceTypeListHandlers handlers)
{
    tree.OnNodeClick([&window, run = handlers.folderClick](TreeNode&, int)
                     { window.Guarded("ConfigTree_NodeClick", run); });
    list.OnItemClick(
        [&window, run = handlers.typeClick](ListItem& item, int)
        {
            // The text is copied before the handler runs, so the name stays valid even if the
            // handler clears the list.
            const QString name = item.Text();
            window.Guarded("ListViewDeviceTypes_ItemClick", [&run, &name] { run(name); });
        });
    list.OnMouseUp(
        [&window, run = handlers.typeMouseUp](int button, int, int, int)
        { window.Guarded("ListViewDeviceTypes_MouseUp", [&run, button] { run(button); }); });
    bar.OnToolClick(
        [&window, run = handlers.toolClick](const Tool& tool)
        {
            const QString id = tool.Id();
            window.Guarded("TrainingAssisToolBars_ToolClick", [&run, &id] { run(id); });
        });
}

} // namespace gui
