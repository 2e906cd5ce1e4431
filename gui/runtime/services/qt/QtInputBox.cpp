/*
 * Asks for one line of text in a modal Qt box, under the program's title when the request has
 * none.
 */
#include "gui/runtime/services/qt/QtInputBox.h"

#include "gui/runtime/services/QtServices.h"

#include <QInputDialog>

namespace gui
{

std::optional<QString> QtInputService::AskText(const InputRequest& request)
{
    bool confirmed = false;
    const QString text =
        QInputDialog::getText(nullptr, request.title.isEmpty() ? ProgramTitle() : request.title,
                              request.prompt, QLineEdit::Normal, request.defaultText, &confirmed);
    // The flag tells Cancel from OK: OK on an empty field returns an empty string, not nothing.
    if (!confirmed)
        return std::nullopt;
    return text;
}

} // namespace gui
