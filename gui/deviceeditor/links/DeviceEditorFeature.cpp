#include "gui/deviceeditor/links/DeviceEditorFeature.h"

#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

namespace
{

// Loads the editor on first use and shows it modeless over its owner.
class DeviceEditorOpener final : public DeviceEditorOpenLink
{
public:
    void ShowDeviceEditor(Form* owner) override
    {
        FormInstance<frmDeviceEditor>().ShowModeless(owner);
    }
};

} // namespace

std::vector<SeamInstallation> InstallDeviceEditorFeature()
{
    static DeviceEditorOpener opener;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<DeviceEditorOpenLink>().Install(opener));
    return seams;
}

} // namespace gui
