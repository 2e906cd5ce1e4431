#include "gui/runtime/text/GuiText.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/strings/StringTable.h"

namespace gui
{

std::optional<QString> LoadText(int id)
{
    return strings::Text(id, languageOffset);
}

QString TextOrEmpty(int id)
{
    return LoadText(id).value_or(QString());
}

void CaptionText(int id, const std::function<void(const QString&)>& set)
{
    SkipOnError(
        [id, &set]
        {
            if (const auto text = LoadText(id))
                set(*text);
        });
}

} // namespace gui
