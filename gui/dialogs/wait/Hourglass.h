#pragma once
// The wait window's hourglass: eleven pictures of 50 x 75 pixels on a
// magenta background (the image list's transparent colour). In pictures 1
// to 7 the sand runs from the upper bulb into the lower one; in 8 to 11 the
// glass turns over, so that picture 1 follows with the sand on top again.

#include <QPixmap>

namespace gui
{

inline constexpr int kHourglassFrames = 11;
inline constexpr int kHourglassWidth = 50;
inline constexpr int kHourglassHeight = 75;

// Picture 1..11 (a null picture for any other number).
QPixmap HourglassPicture(int frame);

} // namespace gui
