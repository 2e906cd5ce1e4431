/*
 * Connects the operator windows to the rest of the program through link interfaces, so that
 * callers need not know the forms. The adapters hold no state: each call looks its form up, with
 * LoadedInstance where a missing window is acceptable and with FormInstance where one is needed.
 * InstallOperatorFeature installs the adapters and returns the installations, which the caller has
 * to hold on to as the means of undoing them.
 */
#include "gui/operator/links/OperatorFeature.h"

#include "gui/operator/dialogs/frmBlockSkips.h"
#include "gui/operator/dialogs/frmEmStopDialog.h"
#include "gui/operator/dialogs/frmFidFailEngineer.h"
#include "gui/operator/dialogs/frmPassthru.h"
#include "gui/operator/dialogs/frmProgress.h"
#include "gui/operator/dialogs/frmSavedImageInspectHalt.h"
#include "gui/operator/windows/frmCompInformation.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/inspection/InspectionControl.h"
#include "gui/startup/links/ComponentImageLink.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/windows/frmConsoleOutput.h"
#include "gui/startup/windows/frmTaskchooser.h"

namespace gui
{

namespace
{

// Looks only for a loaded instance, so closing a window that is not open does nothing and does not
// create one first.
template <class Window> void UnloadWindow()
{
    if (Window* window = LoadedInstance<Window>())
        window->Unload(UnloadMode::Code);
}

// One object serves both links, as the level switch and the plain open and close act on the same
// frmOperator.
class OperatorLevel final : public OperatorLevelLink, public OperatorWindowOpenLink
{
public:
    // The task chooser's operator button.
    void GotoOperatorLevel() override
    {
        TraceScope trace("frmTaskchooser::cmdGotoOperatorLevel_Click", Procedure::Sub);
        // A refused switch leaves here, before guiMode or any window has changed.
        if (!General::SwitchAllowed())
            return trace.Exit();
        // Set before windows are closed and opened, so code that runs during those steps already
        // reads the new mode.
        guiMode = 1;
        if (EngineerWindowOpenLink* engineer = SeamOf<EngineerWindowOpenLink>().Find())
            engineer->CloseEngineerWindow();
        frmOperator& screen = FormInstance<frmOperator>();
        screen.ShowModeless();
        frmLogin& login = FormInstance<frmLogin>();
        // State and title are set before the login is shown, so it appears minimised. It stays
        // loaded, which lets the fiducial-failure dialog bring it back.
        login.SetState(WindowState::Minimised);
        login.setWindowTitle(TextOrEmpty(162));
        login.ShowModeless();
        // A console that is not loaded is left alone; a loaded one is shown again with the
        // operator screen as its owner, so the screen has to exist by now.
        if (frmConsoleOutput* console = LoadedInstance<frmConsoleOutput>())
            console->ShowModeless(&screen);
        // The task chooser goes last, once the operator screen and the login are up.
        UnloadWindow<frmTaskchooser>();
    }
    void ShowOperatorWindow() override { FormInstance<frmOperator>().ShowModeless(); }
    void CloseOperatorWindow() override { UnloadWindow<frmOperator>(); }
};

// Has its own class because its link also sets the cause and full-screen state. Those setters use
// FormInstance, so they need no loaded check and can come before ShowModeless; IsLoaded only looks
// and loads nothing.
class EmStopDialog final : public EmStopDialogLink
{
public:
    bool IsLoaded() const override { return LoadedInstance<frmEmStopDialog>() != nullptr; }
    void SetFullScreen() override { FormInstance<frmEmStopDialog>().SetFullScreen(); }
    void ShowModeless() override { FormInstance<frmEmStopDialog>().ShowModeless(); }
    void SetCause(int cause) override { FormInstance<frmEmStopDialog>().SetCause(cause); }
    void Close() override { UnloadWindow<frmEmStopDialog>(); }
};

// A dialog the event handlers only open and close.
template <class Link, class Window> class LaterWindow final : public Link
{
public:
    // Link must be satisfied by these three overrides. A link with a further pure virtual function
    // cannot use this template and needs a class of its own.
    bool IsLoaded() const override { return LoadedInstance<Window>() != nullptr; }
    void ShowModeless(Form* owner) override { FormInstance<Window>().ShowModeless(owner); }
    void Close() override { UnloadWindow<Window>(); }
};

class ComponentImage final : public ComponentImageLink
{
public:
    void DisplayImage(const QString& location) override
    {
        // The second argument is the pass-list number, which DisplayImage ignores.
        FormInstance<frmCompInformation>().DisplayImage(location, 0);
    }
};

} // namespace

std::vector<SeamInstallation> InstallOperatorFeature()
{
    // The adapters are static because the seams go on using them after this function returns.
    static OperatorLevel level;
    static EmStopDialog emStop;
    static LaterWindow<SavedImageHaltLink, frmSavedImageInspectHalt> savedImageHalt;
    static LaterWindow<CopyProgressLink, frmProgress> copyProgress;
    static LaterWindow<FidFailEngineerLink, frmFidFailEngineer> fidFailEngineer;
    static LaterWindow<PassThroughNoticeLink, frmPassthru> passThrough;
    static LaterWindow<BlockSkipsWindowLink, frmBlockSkips> blockSkips;
    static ComponentImage componentImage;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<OperatorLevelLink>().Install(level));
    seams.push_back(SeamOf<OperatorWindowOpenLink>().Install(level));
    seams.push_back(SeamOf<EmStopDialogLink>().Install(emStop));
    seams.push_back(SeamOf<SavedImageHaltLink>().Install(savedImageHalt));
    seams.push_back(SeamOf<CopyProgressLink>().Install(copyProgress));
    seams.push_back(SeamOf<FidFailEngineerLink>().Install(fidFailEngineer));
    seams.push_back(SeamOf<PassThroughNoticeLink>().Install(passThrough));
    seams.push_back(SeamOf<BlockSkipsWindowLink>().Install(blockSkips));
    seams.push_back(SeamOf<ComponentImageLink>().Install(componentImage));
    return seams;
}

} // namespace gui
