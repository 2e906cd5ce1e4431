#pragma once
// The pictures of the fiducial editor's alternative buttons, 16 x 16:
// bitmap 77 a blue arrow to the right, 76 to the left, and 32 and 33 the
// same arrows greyed for the disabled buttons.

#include <QPixmap>

#include <optional>

namespace gui
{

std::optional<QPixmap> AlternativePicture(int bitmapId);

} // namespace gui
