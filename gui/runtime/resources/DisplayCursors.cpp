/*
 * Turns a cursor number into a QCursor whose picture is painted during the call. The shape helpers
 * start from BlankCursor, so whatever they leave unpainted stays see-through, and DisplayCursor
 * pairs the result with a hot spot. Nothing is cached: asking twice for a number draws it twice. A
 * number without a case gives an empty optional.
 */
#include "gui/runtime/resources/DisplayCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace gui
{

namespace
{

constexpr int kCursorSize = 32;

QPixmap BlankCursor()
{
    QPixmap picture(kCursorSize, kCursorSize);
    // A new pixmap has undefined contents; this fill clears it and gives it the alpha channel the
    // cursor's shape depends on.
    picture.fill(Qt::transparent);
    return picture;
}

void Outline(QPainter& painter, const QPainterPath& path)
{
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

// An arrow from the centre towards an edge or corner; degrees clockwise from
// up. Its tip ends near the picture's edge in that direction.
QPixmap PanArrow(double degrees)
{
    QPixmap picture = BlankCursor();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving the origin to the centre first makes the rotation turn about (16, 16). With 90
    // degrees the tip (0, -15) becomes (15, 0) and lands at (31, 16), on the right edge.
    painter.translate(16, 16);
    painter.rotate(degrees);
    QPainterPath arrow;
    arrow.moveTo(0, -15);
    arrow.lineTo(9, -4);
    arrow.lineTo(3, -4);
    arrow.lineTo(3, 12);
    arrow.lineTo(-3, 12);
    arrow.lineTo(-3, -4);
    arrow.lineTo(-9, -4);
    arrow.closeSubpath();
    Outline(painter, arrow);
    return picture;
}

QPixmap Pipette()
{
    QPixmap picture = BlankCursor();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tip at the top-left pixel, the bulb towards the bottom right.
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(1, 1), QPointF(20, 20));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(24, 24), 6, 6);
    return picture;
}

QPixmap Magnifier(bool plus)
{
    QPixmap picture = BlankCursor();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(12, 12), 10, 10);
    // The round cap adds 2 pixels beyond (29, 29), so the handle ends at about 31 and stays inside
    // the 32-pixel picture.
    painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 20), QPointF(29, 29));
    painter.setPen(QPen(Qt::black, 2));
    // This bar alone is the minus sign; the upright below crosses it at the lens centre (12, 12)
    // to make a plus.
    painter.drawLine(QPointF(7, 12), QPointF(17, 12));
    if (plus)
        painter.drawLine(QPointF(12, 7), QPointF(12, 17));
    return picture;
}

QPixmap FourWayMove()
{
    QPixmap picture = BlankCursor();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath cross;
    for (int quarter = 0; quarter < 4; ++quarter)
    {
        QTransform turn;
        // The turning point must match the hot spot (16, 15) that DisplayCursor passes for this
        // picture.
        turn.translate(16, 15);
        turn.rotate(90.0 * quarter);
        QPainterPath arm;
        arm.moveTo(0, -14);
        arm.lineTo(6, -8);
        arm.lineTo(2, -8);
        arm.lineTo(2, 0);
        arm.lineTo(-2, 0);
        arm.lineTo(-2, -8);
        arm.lineTo(-6, -8);
        arm.closeSubpath();
        // Uniting the arms removes the edges where they overlap at the centre; outlined one by
        // one, they would show seams there.
        cross = cross.united(turn.map(arm));
    }
    Outline(painter, cross);
    return picture;
}

// A hollow cross 19 pixels wide and high about (10, 10), outlined in white.
QPixmap HollowCross()
{
    QPixmap picture = BlankCursor();
    QPainter painter(&picture);
    QPainterPath cross;
    // The bar spans x 1 to 20, so its middle is 10.5, the centre of pixel 10, which is the hot
    // spot. The upright mirrors this in y.
    cross.addRect(QRectF(1, 8, 19, 5));
    cross = cross.united(
        []
        {
            QPainterPath upright;
            upright.addRect(QRectF(8, 1, 5, 19));
            return upright;
        }());
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(cross.simplified());
    return picture;
}

} // namespace

std::optional<QCursor> DisplayCursor(int number)
{
    // Hot spots are passed explicitly because QCursor otherwise takes the centre of the picture.
    switch (number)
    {
    case 3:
        return QCursor(PanArrow(0), 0, 0);
    case 4:
        return QCursor(PanArrow(180), 0, 0);
    case 5:
        return QCursor(PanArrow(90), 0, 0);
    case 6:
        return QCursor(PanArrow(270), 0, 0);
    case 7:
        return QCursor(PanArrow(45), 0, 0);
    case 8:
        return QCursor(PanArrow(315), 0, 0);
    case 9:
        return QCursor(PanArrow(135), 0, 0);
    case 10:
        return QCursor(PanArrow(225), 0, 0);
    case 11:
        return QCursor(Pipette(), 0, 0);
    case 102:
        return QCursor(Magnifier(true), 0, 0);
    case 103:
        return QCursor(Magnifier(false), 0, 0);
    case 105:
        return QCursor(FourWayMove(), 16, 15);
    case 106:
        return QCursor(HollowCross(), 10, 10);
    default:
        return std::nullopt;
    }
}

} // namespace gui
