/*
 * Paints five small tool pictures in code, each at its own fixed size, and returns them by id.
 * ToolBitmap calls the one drawing function that belongs to the id, which clears a canvas, paints
 * it from back to front and returns it. Nothing is cached, so each call paints anew.
 */
#include "gui/runtime/resources/ToolBitmaps.h"

#include <QPainter>
#include <QPainterPath>

namespace gui
{

namespace
{

// The transparent fill replaces the undefined pixels of a new QPixmap, so what a drawing leaves
// out shows the background.
QPixmap Clear(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    return picture;
}

// A pipette lying from the lower left to the upper right, its bulb dark.
QPixmap EyeDropper()
{
    QPixmap picture = Clear(18, 20);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(200, 220, 240));
    painter.drawPolygon(QPolygonF({{1, 19}, {3, 14}, {11, 6}, {13, 8}, {5, 16}}));
    painter.setBrush(QColor(60, 60, 60));
    // Drawn last, so the bulb covers the upper right end of the tube.
    painter.drawEllipse(QRectF(10, 1, 7, 7));
    return picture;
}

// An arrow bending back to the left.
QPixmap UndoArrow()
{
    QPixmap picture = Clear(32, 32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 90, 160), 4, Qt::SolidLine, Qt::RoundCap));
    // The path is stroked while the painter still has its default empty brush; with a brush set,
    // the open curve would be filled as well.
    QPainterPath bend;
    bend.moveTo(10, 12);
    bend.cubicTo(28, 8, 30, 28, 14, 26);
    painter.drawPath(bend);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 90, 160));
    // The head's base at x = 12 reaches past the curve's start at x = 10 and hides its round cap.
    painter.drawPolygon(QPolygonF({{2, 12}, {12, 4}, {12, 20}}));
    return picture;
}

// A floppy disk: the case, the shutter and the label.
QPixmap Disk()
{
    QPixmap picture = Clear(32, 32);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(40, 60, 120));
    // No antialiasing here: whole coordinates with a 1-pixel pen give sharp edges. The outline
    // runs from 3 to 29, one pixel more than the 26 given, and the shutter shares its top edge and
    // the label its bottom edge.
    painter.drawRect(3, 3, 26, 26);
    painter.setBrush(QColor(190, 190, 190));
    painter.drawRect(9, 3, 13, 9);
    painter.setBrush(Qt::white);
    painter.drawRect(7, 17, 18, 12);
    return picture;
}

// An open eye: the lid's outline, the iris and the pupil.
QPixmap Eye()
{
    QPixmap picture = Clear(23, 18);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath lid;
    lid.moveTo(1, 9);
    // A quadratic curve gets only halfway to its control point. The lid therefore reaches y = 3.5
    // at the top, from (9 - 2) / 2, and 14.5 at the bottom, which leaves room for the iris between
    // 4.5 and 13.5.
    lid.quadTo(11.5, -2, 22, 9);
    lid.quadTo(11.5, 20, 1, 9);
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(lid);
    painter.setBrush(QColor(40, 110, 170));
    painter.drawEllipse(QPointF(11.5, 9), 4.5, 4.5);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(11.5, 9), 2, 2);
    return picture;
}

// A sheet with three written lines.
QPixmap Note()
{
    QPixmap picture = Clear(16, 16);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(255, 255, 210));
    painter.drawRect(2, 1, 11, 14);
    painter.setPen(QColor(0, 0, 160));
    // The lines run from x = 4 to 11, inside the sheet's edges at 2 and 13.
    for (int y : {4, 7, 10})
        painter.drawLine(4, y, 11, y);
    return picture;
}

} // namespace

std::optional<QPixmap> ToolBitmap(int id)
{
    switch (id)
    {
    case 84:
        return EyeDropper();
    case 46:
        return UndoArrow();
    case 108:
        return Disk();
    case 109:
        return Eye();
    case 99:
        return Note();
    default:
        // No value, as opposed to a null pixmap, tells the caller that the id is not one of these.
        return std::nullopt;
    }
}

} // namespace gui
