#pragma once
// Window layout in twips, as the design tables give it: 15 twips to a pixel,
// fixed (the machine's display runs at 96 dpi).

#include <QSize>
#include <QString>
#include <QWidget>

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
// Gives a new control its design name and places it; returns it.
template <class Widget>
Widget* PlaceNamed(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    PlaceTwips(*widget, left, top, width, height);
    return widget;
}
// Moves a control without sizing it.
void MoveTwips(QWidget& widget, int left, int top);
// Sizes a window.
void SizeTwips(QWidget& widget, int width, int height);

// The screen's size in twips, from the platform.
QSize ScreenTwips();

} // namespace gui
