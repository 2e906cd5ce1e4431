#pragma once
// The status-bar indicators of the engineering window, drawn by the program:
// 131 the letter Z in black on green, 133 the letters REF in black on green,
// 132 and 134 the same on grey.

#include <QPixmap>

#include <optional>

namespace gui
{

inline constexpr int kZAxisOnBitmapId = 131;
inline constexpr int kZAxisOffBitmapId = 132;
inline constexpr int kRefPlaneOnBitmapId = 133;
inline constexpr int kRefPlaneOffBitmapId = 134;

// Nothing for another id.
std::optional<QPixmap> IndicatorPicture(int id);

} // namespace gui
