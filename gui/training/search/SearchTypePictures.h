#pragma once
// The icons of the component search's types, 16 x 16: bitmap 100 (shape),
// 101 (deposit) and 166 (algorithm). Bitmaps are a resource kind of their
// own, so 101 here is not the program icon.

#include <QPixmap>

#include <optional>

namespace gui
{

std::optional<QPixmap> SearchTypePicture(int bitmapId);

} // namespace gui
