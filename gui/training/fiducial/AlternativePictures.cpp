/*
 * Draws the 16 x 16 arrow pictures in code and hands them out by bitmap number. One right-pointing
 * polygon serves both directions.
 */
#include "gui/training/fiducial/AlternativePictures.h"

#include <QPainter>
#include <QPolygon>

namespace gui
{

namespace
{

constexpr int kSize = 16;

QPixmap Arrow(bool right, const QColor& fill, const QColor& outline)
{
    QPixmap picture(kSize, kSize);
    // A new pixmap's contents are undefined, so it is cleared before the arrow is painted.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outline);
    painter.setBrush(fill);
    QPolygon arrow({QPoint(2, 6), QPoint(8, 6), QPoint(8, 2), QPoint(14, 8), QPoint(8, 14),
                    QPoint(8, 10), QPoint(2, 10)});
    // Mirrors x to 16 - x: the tip at (14, 8) lands on (2, 8).
    if (!right)
        arrow = QTransform(-1, 0, 0, 1, kSize, 0).map(arrow);
    painter.drawPolygon(arrow);
    return picture;
}

} // namespace

std::optional<QPixmap> AlternativePicture(int bitmapId)
{
    const QColor blue(40, 90, 200);
    const QColor darkBlue(20, 40, 120);
    const QColor grey(170, 170, 170);
    const QColor darkGrey(120, 120, 120);
    switch (bitmapId)
    {
    case 77:
        return Arrow(true, blue, darkBlue);
    case 76:
        return Arrow(false, blue, darkBlue);
    case 32:
        return Arrow(true, grey, darkGrey);
    case 33:
        return Arrow(false, grey, darkGrey);
    default:
        // An unknown number gives no picture, which callers must check for.
        return std::nullopt;
    }
}

} // namespace gui
