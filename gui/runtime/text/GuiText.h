#pragma once
// Texts of the string table in the current language (`languageOffset`).

#include <QString>

#include <optional>

namespace gui
{

// The text of an English id in the current language; nothing when the
// table has none (caption procedures then skip that step).
std::optional<QString> LoadText(int id);
// The same, with an empty text when the table has none.
QString TextOrEmpty(int id);

} // namespace gui
