#pragma once
// The program's own cursors of the main display, 32 x 32 pixels: pan arrows
// 3 up, 4 down, 5 right, 6 left, 7 up and right, 8 up and left, 9 down and
// right, 10 down and left; 11 the colour picker; 102 and 103 the magnifiers
// with a plus and a minus sign; 105 the four-way move arrows; 106 the
// region's hollow cross. Hot spots at the top-left pixel, 105's at its
// centre (16, 15), 106's at (10, 10).

#include <QCursor>

#include <optional>

namespace gui
{

// The custom mouse pointer value: the picture is the cursor's.
inline constexpr int kCustomPointer = 99;

// Nothing for a number the program has no cursor for.
std::optional<QCursor> DisplayCursor(int number);

} // namespace gui
