#include "gui/training/links/TrainingFeature.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/training/search/frmFindNew.h"

namespace gui
{

namespace
{

// The one search window, loaded on first use and shown over its owner.
class ComponentSearchOpener final : public ComponentSearchLink
{
public:
    bool IsLoaded() const override { return LoadedInstance<frmFindNew>() != nullptr; }
    void ShowModeless(Form* owner) override { FormInstance<frmFindNew>().ShowModeless(owner); }
    void Close() override
    {
        if (frmFindNew* window = LoadedInstance<frmFindNew>())
            window->Unload(UnloadMode::Code);
    }
};

} // namespace

std::vector<SeamInstallation> InstallTrainingFeature()
{
    static ComponentSearchOpener search;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<ComponentSearchLink>().Install(search));
    return seams;
}

} // namespace gui
