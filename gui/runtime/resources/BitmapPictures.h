#pragma once
// The program's bitmap resources, a resource kind of their own beside the
// numbered pictures of Pictures.h (so bitmap 101 is not the program icon):
// the component search's type icons, 16 x 16, and the display tools'
// (ToolBitmaps.h).

#include <QPixmap>

#include <optional>

namespace gui
{

// Bitmap 100 (shape), 101 (deposit), 166 (algorithm) and the display
// tools'; nothing for another id.
std::optional<QPixmap> ProgramBitmap(int id);

} // namespace gui
