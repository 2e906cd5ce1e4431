#include "gui/engineer/links/EngineerFeature.h"

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

namespace
{

class EngineerWindowOpener final : public EngineerWindowOpenLink
{
public:
    void ShowEngineerWindow() override { FormInstance<frmEngineer>().ShowModeless(); }
    void CloseEngineerWindow() override
    {
        if (frmEngineer* window = LoadedInstance<frmEngineer>())
            window->Unload(UnloadMode::Code);
    }
};

} // namespace

std::vector<SeamInstallation> InstallEngineerFeature()
{
    static EngineerWindowOpener opener;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<EngineerWindowOpenLink>().Install(opener));
    return seams;
}

} // namespace gui
