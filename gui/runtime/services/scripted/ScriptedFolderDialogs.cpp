/*
 * Plays back a queue of steps as if a user were working the folder dialog. Select, PressOk and
 * PressCancel append steps; BrowseFolder takes them from the front until a Cancel, an accepted OK
 * or an empty queue ends the dialog, and leaves the rest for the next one. What the handler sets
 * on the Session decides whether an OK is accepted.
 */
#include "gui/runtime/services/scripted/ScriptedFolderDialogs.h"

namespace gui
{

namespace
{

class Session final : public FolderDialogSession
{
public:
    explicit Session(QString status) : status_(std::move(status)) {}
    void SetStatusText(const QString& text) override { status_ = text; }
    QString StatusText() const override { return status_; }
    void SetOkEnabled(bool enabled) override { ok_ = enabled; }
    bool OkEnabled() const override { return ok_; }

private:
    QString status_;
    bool ok_ = true;
};

} // namespace

std::optional<FolderChoice>
ScriptedFolderDialogs::BrowseFolder(const FolderDialogRequest& request,
                                    const FolderSelectionHandler& selected)
{
    // Recorded before any step runs, so a cancelled dialog is on record too, with confirmed false.
    shown_.push_back({request, {}, 0, false});
    Session session(request.statusText);
    FolderChoice choice;
    while (!script_.empty())
    {
        const Step step = script_.front();
        script_.pop_front();
        if (step.kind == Step::Cancel)
            return std::nullopt;
        if (step.kind == Step::Ok)
        {
            // If the handler disables OK for the first folder and enables it for the second,
            // Select, PressOk, Select, PressOk counts one refused OK and returns the second
            // folder.
            if (!session.OkEnabled())
            {
                ++shown_.back().refusedOks;
                continue;
            }
            shown_.back().confirmed = true;
            return choice;
        }
        choice = {step.path, step.displayName};
        if (selected)
            selected(session, step.path, step.displayName);
        shown_.back().selections.push_back(
            {step.path, step.displayName, session.StatusText(), session.OkEnabled()});
    }
    return std::nullopt;
}

void ScriptedFolderDialogs::Select(const QString& path, const QString& displayName)
{
    script_.push_back({Step::Selection, path, displayName});
}

void ScriptedFolderDialogs::PressOk()
{
    script_.push_back({Step::Ok, {}, {}});
}

void ScriptedFolderDialogs::PressCancel()
{
    script_.push_back({Step::Cancel, {}, {}});
}

} // namespace gui
