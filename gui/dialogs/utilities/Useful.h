#pragma once
// Small text helpers.

#include <QString>

namespace gui::Useful
{

// The n-th (from 1) field of a text whose fields are separated by runs of
// blanks and tabs; the empty text when there is none.
QString ParseString(const QString& text, int n);

} // namespace gui::Useful
