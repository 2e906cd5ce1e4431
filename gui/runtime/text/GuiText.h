#pragma once
// Texts of the string table in the current language (`languageOffset`).

#include <QString>

#include <functional>
#include <optional>

namespace gui
{

// The text of an English id in the current language; nothing when the
// table has none (caption procedures then skip that step).
std::optional<QString> LoadText(int id);
// The same, with an empty text when the table has none.
QString TextOrEmpty(int id);
// One step of a caption procedure: the text of an id given to `set`. A text
// the table does not have, or a `set` that fails, keeps the designed text
// and the procedure goes on.
void CaptionText(int id, const std::function<void(const QString&)>& set);

} // namespace gui
