#pragma once
// The names of copies of a device type: a base name, the letter "a" and a
// number. The base is the type's name up to the first "a" at or after its
// first "f" (a copy's own number then starts the count at 2); a name with
// no such "a", or with no "f" at all, is the base as a whole and the count
// starts at 1. pa_0400x0200f100 gives pa_0400x0200f100a1, a2, ...;
// pa_0400x0200f100a1 gives pa_0400x0200f100a2, a3, ...

#include <QString>

#include <functional>
#include <optional>

namespace gui::CopyNames
{

// How far the search for a free name goes before it gives up.
inline constexpr int kLastCopyNumber = 999;

struct Base
{
    QString name;
    int firstNumber = 1;
};
Base BaseOf(const QString& deviceType);

// The first candidate from the base on that taken() does not report; none
// when every number up to kLastCopyNumber is taken.
std::optional<QString> FirstFreeCopy(const QString& deviceType,
                                     const std::function<bool(const QString&)>& taken);

} // namespace gui::CopyNames
