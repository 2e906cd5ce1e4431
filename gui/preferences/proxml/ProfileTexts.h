#pragma once
// Reading the profile's tag pairs the engine sends: the pairs themselves
// (bounded), the whole number a value begins with, and the Boolean texts.
// The engine's texts are outside input: a reader skips what it cannot take
// and traces it.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace gui::ProfileTexts
{

// The most pairs taken from the engine; a profile file holds a few dozen.
inline constexpr qsizetype kMostPairs = 4096;

using TagValue = std::pair<QString, QString>;
// The tags and values paired by position: a tag without a value (or a value
// without a tag) and the pairs beyond kMostPairs are left out, traced.
std::vector<TagValue> Pairs(const QStringList& tags, const QStringList& values);

// The number a text begins with, blanks ignored, rounded to the nearest
// whole number with halves to even: "7mm" 7, " 12.5" 12, "13.5" 14, "abc"
// 0. Nothing when the number lies outside the 32-bit range.
std::optional<int> LeadingWholeNumber(const QString& text);

// "TRUE" and "FALSE" in any letter case.
bool IsTrue(const QString& text);
bool IsFalse(const QString& text);
// "True" or "False", as the profile is written.
QString BooleanText(bool value);

} // namespace gui::ProfileTexts
