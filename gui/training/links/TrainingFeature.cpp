#include "gui/training/links/TrainingFeature.h"

#include "gui/engineer/links/DisplayToolLinks.h"
#include "gui/engineer/links/SearchLinks.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindowOpener.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/training/assistant/frmNewTrainingAssistant.h"
#include "gui/training/colour/frmColour.h"
#include "gui/training/fiducial/frmFidEditor.h"
#include "gui/training/insertion/frmInsertRefDes.h"
#include "gui/training/search/frmFindNew.h"
#include "gui/training/wizard/frmAutoTrainWiz.h"

namespace gui
{

namespace
{

using ComponentSearchOpener = LaterWindowOpener<ComponentSearchLink, frmFindNew>;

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

// The one training assistant, shown over its owner; it installs its own
// links while loaded.
class TrainingAssistantOpener final : public TrainingAssistantOpenLink
{
public:
    void ShowTrainingAssistant(Form* owner) override
    {
        FormInstance<frmNewTrainingAssistant>().ShowModeless(owner);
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
    static FiducialEditorOpener fiducialEditor;
    seams.push_back(SeamOf<FiducialEditorOpenLink>().Install(fiducialEditor));
    static LaterWindowOpener<ColourToolOpenLink, frmColour> colourTools;
    seams.push_back(SeamOf<ColourToolOpenLink>().Install(colourTools));
    static LaterWindowOpener<RefDesInsertOpenLink, frmInsertRefDes> insertion;
    seams.push_back(SeamOf<RefDesInsertOpenLink>().Install(insertion));
    // Loaded afresh at each opening: closing the wizard discards it.
    static LaterWindowOpener<AutoTrainWizardLink, frmAutoTrainWiz> wizard;
    seams.push_back(SeamOf<AutoTrainWizardLink>().Install(wizard));
    static TrainingAssistantOpener assistant;
    seams.push_back(SeamOf<TrainingAssistantOpenLink>().Install(assistant));
    return seams;
}

} // namespace gui
