#pragma once
// The events of a window's folder tree, device-type list and its pop-up
// menu's toolbar, as the device types window and the training assistant
// both handle them: each handler run guarded under its design name.

#include <QString>

#include <functional>

namespace gui
{

class Form;
class ListViewControl;
class ToolBarControl;
class TreeControl;

struct DeviceTypeListHandlers
{
    // ConfigTree_NodeClick
    std::function<void()> folderClick;
    // ListViewDeviceTypes_ItemClick, with the clicked type's name
    std::function<void(const QString&)> typeClick;
    // ListViewDeviceTypes_MouseUp, with the button released
    std::function<void(int)> typeMouseUp;
    // TrainingAssisToolBars_ToolClick, with the tool's id
    std::function<void(const QString&)> toolClick;
};

void WireDeviceTypeLists(Form& window, TreeControl& tree, ListViewControl& list,
                         ToolBarControl& bar, DeviceTypeListHandlers handlers);

} // namespace gui
