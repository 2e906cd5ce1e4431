#pragma once
// The pictures of the colour tools and the insertion window, drawn at their
// sizes: bitmap 84 (an eye-dropper, 18 x 20), 46 (a curved undo arrow,
// 32 x 32), 108 (a disk, 32 x 32), 109 (an open eye, 23 x 18) and 99 (a
// written note, 16 x 16). Bitmaps are a resource kind of their own: these
// ids name no program picture.

#include <QPixmap>

#include <optional>

namespace gui
{

std::optional<QPixmap> ToolPicture(int bitmapId);

} // namespace gui
