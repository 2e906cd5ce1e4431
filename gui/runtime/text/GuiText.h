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
// A step of a caption procedure: sets the text of the id through set; a
// missing text or a failing step is skipped (the design text stays).
void TextStep(int id, const std::function<void(const QString&)>& set);

} // namespace gui
