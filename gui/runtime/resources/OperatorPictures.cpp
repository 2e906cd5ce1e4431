/*
 * Supplies the operator screen's pictures by id. Button pictures come from a table that pairs a
 * normal id and a disabled id with one drawing function; Drawn renders it, and GreyCopy turns the
 * result grey when the disabled id was asked for. The progress bar has its own path because it is
 * neither square nor paired with a disabled copy. Pictures are drawn on each call, and an id found
 * nowhere gives an empty optional.
 */
#include "gui/runtime/resources/OperatorPictures.h"

#include "gui/runtime/resources/PictureShapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace gui
{

namespace
{

constexpr int kButtonPictureSize = 32;
// The failed-board button's disabled picture is one pixel larger.
constexpr int kFailedBoardDisabledId = 138;

const QColor kMarkRed(220, 0, 0);

void FailedBoard(QPainter& painter)
{
    DrawBoard(painter, QRectF(2, 5, 28, 22));
    painter.setPen(QPen(kMarkRed, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 8), QPointF(24, 24));
    painter.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void PassedBoard(QPainter& painter)
{
    DrawBoard(painter, QRectF(2, 5, 28, 22));
    DrawStroke(painter, kMarkRed, 4, QPolygonF({{7, 16}, {13, 23}, {26, 6}}));
}

void Arrow(QPainter& painter, bool right)
{
    // The points describe the right arrow. For the left one each x becomes 32 - x, so the tip
    // moves from 29 to 3 and the tail from 3 to 29; y needs no change.
    QPolygonF arrow({{3, 12}, {17, 12}, {17, 4}, {29, 16}, {17, 28}, {17, 20}, {3, 20}});
    if (!right)
        for (QPointF& point : arrow)
            point.setX(32 - point.x());
    painter.setPen(QPen(QColor(0, 40, 110), 1));
    painter.setBrush(kPictureBlue);
    painter.drawPolygon(arrow);
}

void Camera(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(70, 70, 70));
    // The hump reaches down to y 10 and the body starts at 9, so drawing the body second hides the
    // hump's lower edge.
    painter.drawRect(QRectF(10, 6, 8, 4));
    painter.drawRoundedRect(QRectF(2, 9, 28, 18), 3, 3);
    painter.setBrush(QColor(30, 30, 30));
    painter.drawEllipse(QPointF(16, 18), 7, 7);
    painter.setBrush(QColor(90, 140, 220));
    painter.drawEllipse(QPointF(16, 18), 4, 4);
    painter.setBrush(QColor(255, 240, 150));
    painter.drawRect(QRectF(24, 11, 4, 3));
}

void DepositUnderGlass(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 170, 60));
    painter.drawRect(QRectF(4, 16, 18, 4));
    painter.setBrush(QColor(150, 150, 155));
    // The deposit's base lies at y 16, the top of the pad, so it rests on it without a gap.
    painter.drawPolygon(QPolygonF({{6, 16}, {9, 9}, {17, 9}, {20, 16}}));
    DrawMagnifier(painter, QPointF(13, 13), 9);
}

void Spheres(QPainter& painter)
{
    // The loop counts centres and uses the same index for colours, so both arrays must stay
    // equally long. Later spheres cover earlier ones.
    const QPointF centres[] = {{10, 22}, {22, 22}, {16, 12}, {25, 9}};
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 160, 40), QColor(40, 90, 220),
                              QColor(230, 180, 0)};
    for (std::size_t i = 0; i < std::size(centres); ++i)
    {
        // Shifting the gradient up and left by 2 puts the highlight off centre. Beyond radius 7
        // the gradient keeps its last colour, so the far edge has the full colour.
        QRadialGradient shade(centres[i] - QPointF(2, 2), 7);
        shade.setColorAt(0, Qt::white);
        shade.setColorAt(1, colours[i]);
        painter.setPen(QPen(colours[i].darker(160), 1));
        painter.setBrush(shade);
        painter.drawEllipse(centres[i], 6, 6);
    }
}

void BoardLayout(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(2, 4, 28, 24));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 160, 0), 1));
    // The columns start at x 5, 11, 17 and 23; the last ends at 27, inside the frame's edge at 30.
    for (int column = 0; column < 4; ++column)
        painter.drawRect(QRectF(5 + column * 6, 8, 4, 3));
    painter.setPen(QPen(kMarkRed, 1));
    painter.drawRect(QRectF(5, 15, 10, 4));
    painter.setPen(QPen(QColor(0, 160, 0), 1));
    painter.drawRect(QRectF(18, 15, 9, 4));
    painter.drawRect(QRectF(5, 22, 22, 3));
}

void BinocularsOverDocument(QPainter& painter)
{
    // The three text lines fall at y 6, 9 and 12, clear of the binoculars, which begin at y 17.
    DrawDocument(painter, QRectF(6, 2, 20, 28), 3, 3);
    DrawBinoculars(painter, QPointF(0, 0));
}

void BoardWithCurvedArrows(QPainter& painter)
{
    DrawBoard(painter, QRectF(7, 8, 18, 16));
    QPainterPath upper;
    upper.moveTo(4, 12);
    upper.quadTo(6, 2, 20, 3);
    QPainterPath lower;
    lower.moveTo(28, 20);
    lower.quadTo(26, 30, 12, 29);
    painter.setPen(QPen(kPictureBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Both curves must be drawn before the arrow heads, because DrawArrowHead replaces the pen
    // with none. The upper curve ends at x 20 and its cap reaches 21.25, just past the head's base
    // at 21.
    painter.drawPath(upper);
    painter.drawPath(lower);
    DrawArrowHead(painter, QPointF(26, 3.5), QPointF(1, 0), kPictureBlue);
    DrawArrowHead(painter, QPointF(6, 28.5), QPointF(-1, 0), kPictureBlue);
}

void LineChart(QPainter& painter)
{
    // One polyline for both axes gives them a joined corner at (4, 28).
    DrawStroke(painter, Qt::black, 1.5, QPolygonF({{4, 3}, {4, 28}, {30, 28}}));
    DrawStroke(painter, kMarkRed, 2, QPolygonF({{6, 22}, {11, 14}, {16, 18}, {21, 8}, {28, 12}}));
}

void BoardUnderGlass(QPainter& painter)
{
    DrawBoard(painter, QRectF(2, 3, 26, 20));
    DrawMagnifier(painter, QPointF(15, 14), 8);
}

// A row holds the normal id, the id of its grey copy and the function that draws both. The
// function works in a 32-unit square.
struct ButtonPicture
{
    int picture;
    int disabled;
    PictureDrawing draw;
};

// The disabled id can't be worked out from the normal one: 147 pairs with 146 and 156 with 163.
// The lambdas fix the direction of Arrow, since a drawing function receives only the painter.
constexpr ButtonPicture kButtonPictures[] = {
    {135, 136, DrawOpenFolder},
    {137, kFailedBoardDisabledId, FailedBoard},
    {139, 140, PassedBoard},
    {141, 142, [](QPainter& painter) { Arrow(painter, true); }},
    {143, 144, [](QPainter& painter) { Arrow(painter, false); }},
    {147, 146, Camera},
    {148, 149, DepositUnderGlass},
    {150, 151, Spheres},
    {152, 153, BoardLayout},
    {154, 155, BinocularsOverDocument},
    {156, 163, BoardWithCurvedArrows},
    {157, 158, LineChart},
    {159, 160, LineChart},
    {161, 162, BoardUnderGlass},
};

// Purple, dark at the top and bottom edges and light inside.
QPixmap ProgressBarPicture()
{
    QPixmap picture(1, 20);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, 20);
    gradient.setColorAt(0, QColor(64, 0, 64));
    gradient.setColorAt(0.5, QColor(224, 128, 224));
    gradient.setColorAt(1, QColor(64, 0, 64));
    // The opaque gradient covers the whole pixmap, so no fill is needed beforehand.
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// Drawn unscaled on a square of the size.
QPixmap Drawn(PictureDrawing draw, int size)
{
    // Design and output size are equal, so the scale is 1. At size 33 the failed board keeps its
    // 32-unit drawing and gains an empty column and row at the right and bottom.
    return DrawnPicture(draw, QSize(size, size), QSizeF(size, size));
}

} // namespace

std::optional<QPixmap> OperatorPicture(int id)
{
    if (id == kProgressBarBitmapId)
        return ProgressBarPicture();
    for (const ButtonPicture& button : kButtonPictures)
    {
        if (id == button.picture)
            return Drawn(button.draw, kButtonPictureSize);
        if (id == button.disabled)
            return GreyCopy(Drawn(button.draw, id == kFailedBoardDisabledId ? kButtonPictureSize + 1
                                                                            : kButtonPictureSize));
    }
    return std::nullopt;
}

} // namespace gui
