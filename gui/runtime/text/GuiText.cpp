/*
 * Looks up string table texts by id, reading `languageOffset` anew at each call.
 */
#include "gui/runtime/text/GuiText.h"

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

} // namespace gui
