/*
 * Connects the engineering window to the rest of the program through three seams: opening and
 * closing, captions, and the board-loaded notice. Calls arriving at a seam are passed on to
 * frmEngineer or resEngineer, and the link objects hold no state of their own.
 * InstallEngineerFeature returns one handle for each seam, which the caller has to keep for as
 * long as the links should stay in place.
 */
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
        // A window that is not loaded gives null, and there is then nothing to close.
        if (frmEngineer* window = LoadedInstance<frmEngineer>())
            window->Unload(UnloadMode::Code);
    }
};

// A board program loaded (the message pipe's "BoardLoaded"): the loaded
// engineering window's inspection tree drops the last board's results.
class BoardLoadedRefresh final : public BoardLoadedLink
{
public:
    void BoardLoaded() override
    {
        if (frmEngineer* window = LoadedInstance<frmEngineer>())
            window->Guarded("BoardLoaded", [window] { window->ClearInspectionListTree(); });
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
    // The link objects are static so that they outlive this call; the seams go on using them after
    // it returns.
    static EngineerWindowOpener opener;
    std::vector<SeamInstallation> seams;
    seams.push_back(SeamOf<EngineerWindowOpenLink>().Install(opener));
    static EngineerCaptions captions;
    seams.push_back(SeamOf<EngineerCaptionsLink>().Install(captions));
    static BoardLoadedRefresh boardLoaded;
    seams.push_back(SeamOf<BoardLoadedLink>().Install(boardLoaded));
    return seams;
}

} // namespace gui
