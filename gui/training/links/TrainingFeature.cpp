#include "gui/training/links/TrainingFeature.h"

#include "gui/engineer/links/SearchLinks.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/training/fiducial/frmFidEditor.h"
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

// Opens the search window on a location's similar deposits.
class SimilarComponentsOpener final : public SimilarComponentsLink
{
public:
    void ListSimilarComponents(const QString& location) override
    {
        FormInstance<frmFindNew>().ListSimilarComponents(location);
    }
};

// The one fiducial editor; showing it while it is open brings it forward.
class FiducialEditorOpener final : public FiducialEditorOpenLink
{
public:
    void ShowFiducialEditor(Form* owner) override { frmFidEditor::Open(owner); }
};

} // namespace

std::vector<SeamInstallation> InstallTrainingFeature()
{
    static ComponentSearchOpener search;
    std::vector<SeamInstallation> seams;
    static SimilarComponentsOpener similar;
    seams.push_back(SeamOf<ComponentSearchLink>().Install(search));
    seams.push_back(SeamOf<SimilarComponentsLink>().Install(similar));
    static FiducialEditorOpener fiducialEditor;
    seams.push_back(SeamOf<FiducialEditorOpenLink>().Install(fiducialEditor));
    return seams;
}

} // namespace gui
