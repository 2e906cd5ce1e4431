#pragma once
// The folder dialog: an instruction, a starting folder, an optional status
// line, and an OK button that the window enables and disables while the
// dialog is open, from the dialog's selection-changed event. After it closes
// the window reads the chosen folder's path and the chosen item's display
// name.

#include <QString>

#include <functional>
#include <optional>

namespace gui
{

struct FolderDialogRequest
{
    QString instruction;
    QString startFolder; // Windows-style
    bool statusLine = false;
    QString statusText;
};

// The open dialog, as the selection-changed handler sees it.
class FolderDialogSession
{
public:
    virtual ~FolderDialogSession() = default;
    virtual void SetStatusText(const QString& text) = 0;
    virtual QString StatusText() const = 0;
    virtual void SetOkEnabled(bool enabled) = 0;
    virtual bool OkEnabled() const = 0;
};

// Told the new selection: its Windows-style path and its display name.
using FolderSelectionHandler =
    std::function<void(FolderDialogSession&, const QString& path, const QString& displayName)>;

struct FolderChoice
{
    QString path; // Windows-style
    QString displayName;
};

class FolderDialogService
{
public:
    virtual ~FolderDialogService() = default;
    // The folder confirmed with OK; nothing when the dialog was cancelled.
    virtual std::optional<FolderChoice> BrowseFolder(const FolderDialogRequest& request,
                                                     const FolderSelectionHandler& selected) = 0;
};

} // namespace gui
