#pragma once
// The bitmaps of the display tools (the colour tools and the insertion
// window), drawn at their sizes: 84 (an eye-dropper, 18 x 20), 46 (a curved
// undo arrow, 32 x 32), 108 (a disk, 32 x 32), 109 (an open eye, 23 x 18)
// and 99 (a written note, 16 x 16). ProgramBitmap answers them.

#include <QPixmap>

#include <optional>

namespace gui
{

std::optional<QPixmap> ToolBitmap(int id);

} // namespace gui
