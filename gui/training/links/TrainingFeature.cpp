#include "gui/training/links/TrainingFeature.h"

#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/engineer/links/SearchLinks.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/training/fiducial/frmFidEditor.h"
#include "gui/training/colour/frmColour.h"
#include "gui/training/insertion/frmInsertRefDes.h"
#include "gui/training/search/frmFindNew.h"

namespace gui
{

namespace
{

// A tool window of one instance, loaded on first use and shown over its
// owner.
template <class Window, class Link> class OneWindowOpener final : public Link
{
public:
    bool IsLoaded() const override { return LoadedInstance<Window>() != nullptr; }
    void ShowModeless(Form* owner) override { FormInstance<Window>().ShowModeless(owner); }
    void Close() override
    {
        if (Window* window = LoadedInstance<Window>())
            window->Unload(UnloadMode::Code);
    }
};
using ComponentSearchOpener = OneWindowOpener<frmFindNew, ComponentSearchLink>;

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
    static OneWindowOpener<frmColour, ColourToolOpenLink> colourTools;
    seams.push_back(SeamOf<ColourToolOpenLink>().Install(colourTools));
    static OneWindowOpener<frmInsertRefDes, RefDesInsertOpenLink> insertion;
    seams.push_back(SeamOf<RefDesInsertOpenLink>().Install(insertion));
    return seams;
}

} // namespace gui
