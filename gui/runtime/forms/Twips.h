#pragma once
// Window layout in twips, as the design tables give it: 15 twips to a pixel,
// fixed (the machine's display runs at 96 dpi).

#include <QSize>

class QWidget;

namespace gui
{

inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(int twips)
{
    return twips / kTwipsPerPixel;
}
inline int PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

// Places and sizes a control (left, top, width, height in twips).
void PlaceTwips(QWidget& widget, int left, int top, int width, int height);
// Moves a control without sizing it.
void MoveTwips(QWidget& widget, int left, int top);
// Sizes a window.
void SizeTwips(QWidget& widget, int width, int height);

// The screen's size in twips, from the platform.
QSize ScreenTwips();

} // namespace gui
