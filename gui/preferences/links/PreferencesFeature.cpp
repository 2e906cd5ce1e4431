/*
 * Connects three link interfaces to the single preference window, so that callers can open and
 * control it without knowing its class. The two openers create the window with a first page, or
 * raise it when it is already loaded; the control link acts only on a loaded window and otherwise
 * does nothing. The objects keep no state and look the window up on each call.
 */
#include "gui/preferences/links/PreferencesFeature.h"

#include "gui/preferences/interface/frmPrefInterface.h"
#include "gui/preferences/tileboard/frmPrefTileBoard.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

namespace
{

class PreferencesOpener final : public PreferencesOpenLink
{
public:
    // A second opening only brings the open window forward.
    void ShowPreferences(Form* owner) override
    {
        if (frmPreferences* open = LoadedInstance<frmPreferences>())
            return open->raise();
        // Reached only when no window is loaded, so the starting page below is created once per
        // opening.
        frmPreferences& window = FormInstance<frmPreferences>();
        window.ShowModeless(owner);
        (new frmPrefInterface(window))->ShowModeless();
        // Focus is set last, since showing the page after the window could move it away from the
        // tree.
        window.ConfigTree->setFocus();
    }
};

class PreferencesWindow final : public PreferencesWindowLink
{
public:
    void Hide() override
    {
        if (frmPreferences* window = LoadedInstance<frmPreferences>())
            window->hide();
    }
    void Close() override
    {
        if (frmPreferences* window = LoadedInstance<frmPreferences>())
            window->Unload(UnloadMode::Code);
    }
    void SetEnabled(bool enabled) override
    {
        if (frmPreferences* window = LoadedInstance<frmPreferences>())
            window->setEnabled(enabled);
    }
    void Reshow() override
    {
        if (frmPreferences* window = LoadedInstance<frmPreferences>())
        {
            window->setVisible(true);
            window->raise();
        }
    }
    void SetSelectedItemInToolsMenuToDefault() override
    {
        if (frmPreferences* window = LoadedInstance<frmPreferences>())
            window->SetSelectedItemInToolsMenuToDefault();
    }
};

// The engineering window's tile command: the window on the tile-board page.
class TileBoardOpener final : public TileBoardPageLink
{
public:
    bool IsLoaded() const override { return LoadedInstance<frmPreferences>() != nullptr; }
    void ShowModeless(Form* owner) override
    {
        // An open window is only raised: the page it shows stays, and no tile-board page is
        // created.
        if (frmPreferences* open = LoadedInstance<frmPreferences>())
            return open->raise();
        frmPreferences& window = FormInstance<frmPreferences>();
        window.ShowModeless(owner);
        // Here the page is handed to the window with its tree key, where ShowPreferences shows its
        // page directly.
        window.SetSelectedItemInToolsMenu(QStringLiteral("TileBoard"),
                                          new frmPrefTileBoard(window));
    }
    void Close() override
    {
        if (frmPreferences* window = LoadedInstance<frmPreferences>())
            window->Unload(UnloadMode::Code);
    }
};

} // namespace

std::vector<SeamInstallation> InstallPreferencesFeature()
{
    // The objects are static because the seams go on using them after this function returns. The
    // caller has to keep the returned handles for as long as the links should stay installed.
    static PreferencesOpener opener;
    static PreferencesWindow window;
    static TileBoardOpener tileBoard;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<PreferencesOpenLink>().Install(opener));
    seams.push_back(SeamOf<PreferencesWindowLink>().Install(window));
    seams.push_back(SeamOf<TileBoardPageLink>().Install(tileBoard));
    return seams;
}

} // namespace gui
