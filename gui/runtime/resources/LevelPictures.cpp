/*
 * Draws the pictures of the level windows by id. LevelPicture picks the size, the background and a
 * drawing function, and DrawnLevelPicture prepares the pixmap and painter and runs that function.
 * Coordinates are final pixels with no scaling, so changing a size in the switch means changing
 * the drawing too. The figures of people share LevelPerson, which fits itself to the area it is
 * given.
 */
#include "gui/runtime/resources/LevelPictures.h"

#include "gui/runtime/resources/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace gui
{

namespace
{

// A person's head and shoulders.
void LevelPerson(QPainter& painter, const QRectF& area, const QColor& colour)
{
    // All measures are fractions of the area. For the operator's 26 x 38 area at (4, 6) the head
    // is 10.4 wide and 15.2 high, starting at x 11.8.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colour);
    const double w = area.width();
    const double h = area.height();
    painter.drawEllipse(QRectF(area.left() + w * 0.3, area.top(), w * 0.4, h * 0.4));
    QPainterPath body;
    body.moveTo(area.left(), area.bottom());
    // A quadratic curve rises only halfway to its control point. With the control at 0.2 of the
    // height, the shoulders peak at 0.6, below the head's end at 0.4.
    body.quadTo(area.left() + w * 0.5, area.top() + h * 0.2, area.right(), area.bottom());
    body.closeSubpath();
    painter.drawPath(body);
}

const QColor kLevelButtonFace(212, 208, 200);

template <class Draw>
QPixmap DrawnLevelPicture(int width, int height, const QColor& background, Draw draw)
{
    QPixmap picture(width, height);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

// The operator: a person with a green tick.
void OperatorLevel(QPainter& painter)
{
    LevelPerson(painter, QRectF(4, 6, 26, 38), QColor(0, 110, 200));
    painter.setPen(QPen(QColor(0, 150, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(28, 28), QPointF(34, 36), QPointF(44, 18)}));
}

// The engineer: a person with a padlock (a password is needed).
void EngineerLevel(QPainter& painter)
{
    LevelPerson(painter, QRectF(2, 6, 26, 38), QColor(200, 120, 0));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(230, 190, 0));
    painter.drawRect(QRectF(30, 26, 14, 12));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2.5));
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half turn, here the upper
    // half that forms the shackle.
    painter.drawArc(QRectF(32, 16, 10, 16), 0, 180 * 16);
}

// The chooser's picture: a circuit board with paste deposits under a lens.
void TaskChooserPicture(QPainter& painter)
{
    painter.setPen(QPen(QColor(0, 60, 0), 1));
    painter.setBrush(QColor(0, 120, 40));
    painter.drawRoundedRect(QRectF(8, 20, 99, 134), 4, 4);
    painter.setBrush(QColor(190, 190, 190));
    // The last deposit ends at x 96 and y 140, inside the board's edges at 107 and 154.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 4; ++column)
            painter.drawRect(QRectF(20 + column * 22, 34 + row * 20, 10, 6));
    // The low alpha of 60 lets the deposits show through the lens, which must therefore be drawn
    // after them.
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(QRectF(40, 70, 44, 44));
    painter.drawLine(QPointF(80, 110), QPointF(100, 140));
}

// The user manager: two people.
void UserManagerIcon(QPainter& painter)
{
    LevelPerson(painter, QRectF(12, 4, 18, 26), QColor(0, 110, 200));
    // Drawn second to stand in front, as the two areas overlap between x 12 and 20.
    LevelPerson(painter, QRectF(2, 8, 18, 24), QColor(200, 120, 0));
}

} // namespace

std::optional<QPixmap> LevelPicture(int id)
{
    switch (id)
    {
    case kOperatorLevelBitmapId:
        return DrawnLevelPicture(48, 48, kLevelButtonFace, OperatorLevel);
    case kTaskChooserBitmapId:
        return DrawnLevelPicture(115, 174, kLevelButtonFace, TaskChooserPicture);
    case kEngineerLevelBitmapId:
        return DrawnLevelPicture(48, 48, kLevelButtonFace, EngineerLevel);
    case kUserManagerIconId:
        return DrawnLevelPicture(32, 32, Qt::transparent, UserManagerIcon);
    default:
        return std::nullopt;
    }
}

} // namespace gui
