/*
 * Draws the small pictures of the search types in code and hands them out by bitmap id, each on a
 * fresh white square.
 */
#include "gui/training/search/SearchTypePictures.h"

#include <QPainter>

namespace gui
{

namespace
{

constexpr int kSize = 16;

QPixmap Blank()
{
    // A new pixmap's content is undefined until filled.
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::white);
    return picture;
}

// A package outline with two pads.
QPixmap ShapePicture()
{
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(90, 90, 90));
    painter.drawRect(4, 3, 8, 10);
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRect(1, 6, 3, 4);
    // An outlined rectangle covers one pixel more than its width: this pad spans columns 12 to 15,
    // the picture's last, and shares column 12 with the body's edge.
    painter.drawRect(12, 6, 3, 4);
    return picture;
}

// A paste deposit: a grey dome on a pad.
QPixmap DepositPicture()
{
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(184, 115, 51));
    painter.drawRect(2, 10, 12, 4);
    painter.setBrush(QColor(150, 150, 150));
    // Drawn after the pad, so the dome covers the pad's upper edge.
    painter.drawEllipse(3, 4, 10, 8);
    return picture;
}

// An algorithm: a small flow of three boxes.
QPixmap AlgorithmPicture()
{
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setPen(Qt::darkBlue);
    painter.setBrush(QColor(120, 160, 230));
    painter.drawRect(5, 1, 6, 4);
    painter.drawRect(1, 11, 5, 4);
    painter.drawRect(10, 11, 5, 4);
    // Both lines run from the upper box's bottom edge, 1 + 4 = 5, to the lower boxes' top at 11.
    painter.drawLine(8, 5, 3, 11);
    painter.drawLine(8, 5, 12, 11);
    return picture;
}

} // namespace

std::optional<QPixmap> SearchTypePicture(int bitmapId)
{
    switch (bitmapId)
    {
    case 100:
        return ShapePicture();
    case 101:
        return DepositPicture();
    case 166:
        return AlgorithmPicture();
    default:
        // An unknown id gives no picture rather than a blank one, so the caller can tell the
        // difference.
        return std::nullopt;
    }
}

} // namespace gui
