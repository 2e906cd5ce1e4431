#pragma once
// The windows that list device types by algorithm folder (the device types
// window here, the training assistant of the training tools above) keep one
// another current: a window with a folder tree and a device-type list
// offers both and refills its list for the selected folder; the training
// assistant installs TrainingAssistantTypesLink while it is loaded, so that
// the device types window and the new-device-type window reach it. Without
// it there is no assistant to refresh.

#include "gui/runtime/links/Seam.h"

#include <QString>

namespace gui
{

class ListViewControl;
class TreeControl;

class DeviceTypeListsWindow
{
public:
    virtual ~DeviceTypeListsWindow() = default;
    virtual TreeControl& FolderTree() = 0;
    virtual ListViewControl& DeviceTypeList() = 0;
    // Lists the device types of the folder selected in the tree.
    virtual void GetAlgorithmAssociatedWithDeviceType() = 0;
};

class TrainingAssistantTypesLink : public DeviceTypeListsWindow
{
public:
    // The device type the assistant works with (its sDevType).
    virtual void SetDevType(const QString& deviceType) = 0;
    // Selects the folder of the selected device type and refills the list.
    virtual void RefreshDeviceDisplay() = 0;
};

} // namespace gui
