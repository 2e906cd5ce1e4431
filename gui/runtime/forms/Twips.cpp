/*
 * Applies twip measures to widgets, which work in pixels, and reports the screen size in twips.
 */
#include "gui/runtime/forms/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace gui
{

void PlaceTwips(QWidget& widget, int left, int top, int width, int height)
{
    // Each value is cut to whole pixels separately: left 20 and width 25 give 1 + 1 = 2 pixels,
    // though 45 twips make 3.
    widget.setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                       TwipsToPixels(height));
}

void MoveTwips(QWidget& widget, int left, int top)
{
    widget.move(TwipsToPixels(left), TwipsToPixels(top));
}

void SizeTwips(QWidget& widget, int width, int height)
{
    widget.resize(TwipsToPixels(width), TwipsToPixels(height));
}

QSize ScreenTwips()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the result is 15360 by 11520 twips.
    const QSize pixels = screen ? screen->size() : QSize(1024, 768);
    return {PixelsToTwips(pixels.width()), PixelsToTwips(pixels.height())};
}

} // namespace gui
