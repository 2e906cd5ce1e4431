#include "gui/training/links/TrainingFeature.h"

#include "gui/engineer/links/SearchLinks.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindowOpener.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/training/search/frmFindNew.h"
#include "gui/training/wizard/frmAutoTrainWiz.h"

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

// Opens the search window on a location's similar deposits.
class SimilarComponentsOpener final : public SimilarComponentsLink
{
public:
    void ListSimilarComponents(const QString& location) override
    {
        FormInstance<frmFindNew>().ListSimilarComponents(location);
    }
};

} // namespace

std::vector<SeamInstallation> InstallTrainingFeature()
{
    static ComponentSearchOpener search;
    std::vector<SeamInstallation> seams;
    static SimilarComponentsOpener similar;
    seams.push_back(SeamOf<ComponentSearchLink>().Install(search));
    seams.push_back(SeamOf<SimilarComponentsLink>().Install(similar));
    // Loaded afresh at each opening: closing the wizard discards it.
    static LaterWindowOpener<AutoTrainWizardLink, frmAutoTrainWiz> wizard;
    seams.push_back(SeamOf<AutoTrainWizardLink>().Install(wizard));
    return seams;
}

} // namespace gui
