/*
 * Connects the setup windows to the link interfaces through which other code opens and steers
 * them. Small adapters turn each link call into work on the real form, either fetching an instance
 * to show or acting only on one already loaded. The installing function creates the adapters once,
 * puts each into the seam of its interface and returns the installations to the caller. The
 * adapters share no state with one another; two keep something between calls, the last PLC error
 * number and the hidden host of the conveyor width page.
 */
#include "gui/setup/links/SetupFeature.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/setup/bareboard/frmBareBoardTrainingWizard.h"
#include "gui/setup/conveyor/frmAutoWidthAdjust.h"
#include "gui/setup/conveyor/frmCalibrateAWA.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/setup/links/SetupToolWindows.h"
#include "gui/setup/links/TrainingWizardLink.h"
#include "gui/setup/pitest/PiTest.h"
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

// Looks the window up without making one, so closing a window that is not loaded does nothing.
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
        // Set before showing, so the window already has the number when it appears. For example, a
        // code of 12 set while no window was loaded is kept in errorCode_ and handed over here.
        window.nErrorCode = errorCode_;
        window.ShowModeless(owner);
    }
    void Close() override { UnloadIfLoaded<frmPLCError>(); }
    void SetErrorCode(int code) override
    {
        errorCode_ = code;
        // A window that is already loaded gets the new number at once, without being shown again.
        if (frmPLCError* window = LoadedInstance<frmPLCError>())
            window->nErrorCode = code;
    }
    void SetTexts(const QString& error, const QString& fix) override
    {
        // Unlike the number, the texts are not kept. With no window loaded they are dropped, so
        // they have to be set after the window has been opened.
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
        // Brings the wizard to the front when it was already open behind other windows.
        wizard.raise();
    }
};

// Modeless, without owner, for the rest of the run.
class Staging final : public StagingFormLink
{
public:
    void ShowStagingForm() override { FormInstance<StagingForm>().ShowModeless(); }
};

// Where the conveyor width page lives while no preference window shows it:
// a hidden window of its own.
class HiddenPageHost final : public PreferencePageHost
{
public:
    QWidget& Window() override { return window_; }
    // An empty rectangle, as this host draws no panel title.
    QRect PanelTitleTwips() const override { return {}; }

private:
    // Has no parent and is never shown here, so it stays an invisible top-level window.
    QWidget window_;
};

// The page's timers and completions serve the board-width move even when
// nobody has opened the page: it is then made, unseen.
class AwaPage final : public AwaPageLink
{
public:
    bool IsLoaded() const override { return LoadedInstance<frmAutoWidthAdjust>() != nullptr; }
    // Goes through Page(), so this call makes the page if none is loaded. The two getters below do
    // not.
    void GetMinMaxWidthsFromRegistry() override { Page().GetMinMaxWidthsFromRegistry(); }
    int MinimumWidth() const override
    {
        const frmAutoWidthAdjust* page = LoadedInstance<frmAutoWidthAdjust>();
        // 0 stands for "no page loaded" as well as for a stored 0. A caller that needs the limits
        // calls GetMinMaxWidthsFromRegistry first, which makes sure there is a page.
        return page ? static_cast<int>(page->lAWAMinimumWidth) : 0;
    }
    int MaximumWidth() const override
    {
        const frmAutoWidthAdjust* page = LoadedInstance<frmAutoWidthAdjust>();
        return page ? static_cast<int>(page->lAWAMaximumWidth) : 0;
    }
    void SetTimerEnabled(Timer timer, bool enabled) override
    {
        // The page is made even when the request is to switch a timer off.
        frmAutoWidthAdjust& page = Page();
        // Stays null until a case sets it and is used right after the switch, so a new Timer value
        // needs its own case here.
        GuiTimer* control = nullptr;
        switch (timer)
        {
        case Timer::ProcessTimeout:
            control = page.tmrAWAProcessTimeout.get();
            break;
        case Timer::MoveToSetPosition:
            control = page.tmrAWAMoveToSetPosition.get();
            break;
        case Timer::MoveToBoardWidth:
            control = page.tmrMoveToBoardWidthFromPLX.get();
            break;
        case Timer::AxisHomingFinished:
            control = page.tmrAWAAxisHomingFinished.get();
            break;
        case Timer::PollCurrentWidth:
            control = page.TmrPollCurrentAWaConveyorWidth.get();
            break;
        }
        control->SetEnabled(enabled);
    }
    void EnableAllAWAControls(bool enable) override
    {
        // Acts only on an existing page; there is no point in making a hidden one just to change
        // its controls.
        if (frmAutoWidthAdjust* page = LoadedInstance<frmAutoWidthAdjust>())
            page->EnableAllAWAControls(enable);
    }
    void Close() override
    {
        if (frmAutoWidthAdjust* page = LoadedInstance<frmAutoWidthAdjust>())
            page->Unload(UnloadMode::Code);
    }

private:
    // Prefers whichever page is loaded, be it in a preference window or made here earlier, so that
    // timers are switched on the page in use. Only when there is none does it create one on the
    // hidden host.
    frmAutoWidthAdjust& Page()
    {
        if (frmAutoWidthAdjust* page = LoadedInstance<frmAutoWidthAdjust>())
            return *page;
        auto* page = new frmAutoWidthAdjust(hidden_);
        // Loaded before it is returned. The pointer is not kept here: later calls find the page
        // again through LoadedInstance.
        page->Load();
        return *page;
    }

    // The page is built on this host, so it must outlive the page; it lasts as long as the static
    // adapter that holds it.
    HiddenPageHost hidden_;
};

} // namespace

std::vector<SeamInstallation> InstallSetupFeature()
{
    // Static, because the seams go on using these objects after this function has returned. A
    // second call would reuse the same ones.
    static LaterWindowOpener<MaintenanceWindowLink, frmMaintanence> maintenance;
    static LaterWindowOpener<NoRefPlaneDialogLink, frmNoRefPlane> noRefPlane;
    static PLCErrorWindow plcError;
    static TrainingWizard trainingWizard;
    static Staging staging;
    // Contains a QWidget through its hidden host, so the QApplication must exist before this
    // function is first called.
    static AwaPage awaPage;
    static LaterWindowOpener<AwaCalibrationLink, frmCalibrateAWA> awaCalibration;
    static LaterWindowOpener<LightingControllerPageLink, frmLightingController> lighting;
    // Loaded afresh at each opening: closing the wizard discards its steps.
    static LaterWindowOpener<PiTestWizardLink, PiTest> piTest;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<MaintenanceWindowLink>().Install(maintenance));
    seams.push_back(SeamOf<PLCErrorWindowLink>().Install(plcError));
    seams.push_back(SeamOf<NoRefPlaneDialogLink>().Install(noRefPlane));
    seams.push_back(SeamOf<TrainingWizardLink>().Install(trainingWizard));
    seams.push_back(SeamOf<StagingFormLink>().Install(staging));
    seams.push_back(SeamOf<AwaPageLink>().Install(awaPage));
    seams.push_back(SeamOf<AwaCalibrationLink>().Install(awaCalibration));
    seams.push_back(SeamOf<LightingControllerPageLink>().Install(lighting));
    // The tool windows' installations are moved into the same list, so the caller has one result
    // to hold for the whole feature.
    for (SeamInstallation& tool : InstallSetupToolWindows())
        seams.push_back(std::move(tool));
    seams.push_back(SeamOf<PiTestWizardLink>().Install(piTest));
    return seams;
}

} // namespace gui
