/*
 * Shows the save dialog with the stored settings and keeps the chosen name in FileName; a cancel
 * leaves FileName as it was.
 */
#include "gui/dialogs/forms/CommonDialog.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/services/Services.h"

namespace gui
{

void CommonDialog::ShowSave()
{
    const auto chosen = FileDialogs().SaveFile(
        {DialogTitle, FileName, Filter, InitDir, (Flags & kOverwritePrompt) != 0});
    if (chosen)
    {
        FileName = *chosen;
        return;
    }
    if (CancelError)
        Raise(kErrCancel);
}

} // namespace gui
