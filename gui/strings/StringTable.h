#pragma once
// The GUI's string table: English texts at ids 0 to 4299 (the design's up to
// 4110, this system's own from 4200), French texts at the
// same id plus 10000. Texts keep their blanks exactly.

#include <QString>

#include <optional>
#include <vector>

namespace gui::strings
{

// The language offsets: the value added to an English id.
inline constexpr int kEnglish = 0;
inline constexpr int kFrench = 10000;
// Japanese has no texts of its own: its windows show the English ones.
inline constexpr int kJapanese = 2000;

// The text stored at a full id; nothing when the table has none.
std::optional<QString> TextAt(int fullId);

// The text of an English id in the language of `languageOffset`; nothing
// when the table has none.
std::optional<QString> Text(int id, int languageOffset);

// Every full id the table holds, ascending.
std::vector<int> AllIds();

// The full ids asked for through Text that the table does not hold, in
// ascending order (at most a few thousand are kept): a window that asked for
// one shows its design text or nothing in that language.
std::vector<int> MissingIdsAsked();
void ForgetMissingIdsAsked();

} // namespace gui::strings
