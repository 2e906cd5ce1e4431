#include "gui/setup/links/SetupFeature.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/setup/bareboard/frmBareBoardTrainingWizard.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/setup/links/TrainingWizardLink.h"
#include "gui/setup/plc/frmMaintanence.h"
#include "gui/setup/plc/frmPLCError.h"
#include "gui/setup/refplane/frmNoRefPlane.h"
#include "gui/setup/staging/StagingForm.h"
#include "gui/startup/links/LaterWindowOpener.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

namespace
{

template <class Window> void UnloadIfLoaded()
{
    if (Window* window = LoadedInstance<Window>())
        window->Unload(UnloadMode::Code);
}

// The error number arrives before the window is opened (and for errors that
// open none): it is kept here and handed to the window when it shows.
class PLCErrorWindow final : public PLCErrorWindowLink
{
public:
    bool IsLoaded() const override { return LoadedInstance<frmPLCError>() != nullptr; }
    void ShowModeless(Form* owner) override
    {
        frmPLCError& window = FormInstance<frmPLCError>();
        window.nErrorCode = errorCode_;
        window.ShowModeless(owner);
    }
    void Close() override { UnloadIfLoaded<frmPLCError>(); }
    void SetErrorCode(int code) override
    {
        errorCode_ = code;
        if (frmPLCError* window = LoadedInstance<frmPLCError>())
            window->nErrorCode = code;
    }
    void SetTexts(const QString& error, const QString& fix) override
    {
        if (frmPLCError* window = LoadedInstance<frmPLCError>())
        {
            window->lblError->setText(error);
            window->lblErrorFix->setText(fix);
        }
    }

private:
    int errorCode_ = 0;
};

class TrainingWizard final : public TrainingWizardLink
{
public:
    void ShowWizard(Form& owner) override
    {
        frmBareBoardTrainingWizard& wizard = FormInstance<frmBareBoardTrainingWizard>();
        wizard.ShowModeless(&owner);
        wizard.raise();
    }
};

// Modeless, without owner, for the rest of the run.
class Staging final : public StagingFormLink
{
public:
    void ShowStagingForm() override { FormInstance<StagingForm>().ShowModeless(); }
};

} // namespace

std::vector<SeamInstallation> InstallSetupFeature()
{
    static LaterWindowOpener<MaintenanceWindowLink, frmMaintanence> maintenance;
    static LaterWindowOpener<NoRefPlaneDialogLink, frmNoRefPlane> noRefPlane;
    static PLCErrorWindow plcError;
    static TrainingWizard trainingWizard;
    static Staging staging;
    static LaterWindowOpener<LightingControllerPageLink, frmLightingController> lighting;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<MaintenanceWindowLink>().Install(maintenance));
    seams.push_back(SeamOf<PLCErrorWindowLink>().Install(plcError));
    seams.push_back(SeamOf<NoRefPlaneDialogLink>().Install(noRefPlane));
    seams.push_back(SeamOf<TrainingWizardLink>().Install(trainingWizard));
    seams.push_back(SeamOf<StagingFormLink>().Install(staging));
    seams.push_back(SeamOf<LightingControllerPageLink>().Install(lighting));
    return seams;
}

} // namespace gui
