#include "gui/engineer/links/EngineerFeature.h"

#include "gui/engineer/captions/resEngineer.h"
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

class EngineerCaptions final : public EngineerCaptionsLink
{
public:
    void Resources_frmEngineer(int& languageOffset) override
    {
        resEngineer::ChangeFormLanguage(languageOffset);
    }
};

} // namespace

std::vector<SeamInstallation> InstallEngineerFeature()
{
    static EngineerWindowOpener opener;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<EngineerWindowOpenLink>().Install(opener));
    static EngineerCaptions captions;
    seams.push_back(SeamOf<EngineerCaptionsLink>().Install(captions));
    return seams;
}

} // namespace gui
