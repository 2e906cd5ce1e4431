#pragma once
// The order a user expects of names that carry numbers: "1:r2" before
// "1:r10", as the board's locations are numbered.

#include <QStringView>

namespace gui
{

// Negative, zero or positive as `a` sorts before, with or after `b`: letters
// without regard to case, each run of digits by its value (leading zeros
// ignored; equal values compare on by the next character). Names that differ
// only in case or in leading zeros are equal.
int CompareNatural(QStringView a, QStringView b);

} // namespace gui
