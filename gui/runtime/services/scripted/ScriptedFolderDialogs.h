#pragma once
// The scripted folder dialog: the test says which folders the user selects
// and whether he then presses OK or Cancel; the dialog runs the window's
// selection handler for each selection and records the status text and the
// OK button's state it left. OK pressed while it is disabled does nothing,
// as on the screen; a script that ends without an accepted OK cancels.
//
//     services.folders.Select("c:\\zqx", "zqx");
//     services.folders.PressOk();

#include "gui/runtime/services/FolderDialogService.h"

#include <deque>
#include <vector>

namespace gui
{

class ScriptedFolderDialogs final : public FolderDialogService
{
public:
    struct Seen
    {
        QString path;
        QString displayName;
        QString statusText; // after the handler ran
        bool okEnabled = true;
    };
    struct Shown
    {
        FolderDialogRequest request;
        std::vector<Seen> selections;
        int refusedOks = 0; // OK pressed while disabled
        bool confirmed = false;
    };

    std::optional<FolderChoice> BrowseFolder(const FolderDialogRequest& request,
                                             const FolderSelectionHandler& selected) override;

    // The script of the next dialog, in order.
    void Select(const QString& path, const QString& displayName);
    void PressOk();
    void PressCancel();

    const std::vector<Shown>& ShownDialogs() const { return shown_; }

private:
    struct Step
    {
        enum Kind
        {
            Selection,
            Ok,
            Cancel
        } kind;
        QString path;
        QString displayName;
    };

    std::deque<Step> script_;
    std::vector<Shown> shown_;
};

} // namespace gui
