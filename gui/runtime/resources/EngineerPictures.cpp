/*
 * Finds a picture by searching a table whose rows join an id, an optional disabled id, a drawing
 * function and sizes. The drawing function works in the row's design coordinates, and DrawnPicture
 * scales them to the wanted pixel size. A match on the disabled id runs the same function at the
 * disabled size and passes the result through GreyCopy. Pictures are drawn anew on every call, and
 * an id found in no row gives an empty optional.
 */
#include "gui/runtime/resources/EngineerPictures.h"

#include "gui/runtime/resources/PictureShapes.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace gui
{

namespace
{

// A settings window with a gear wheel in front of it.
void SettingsWindow(QPainter& painter)
{
    // The pen set here outlines both rectangles, since DrawFilledRects leaves it alone. The blue
    // title strip comes second in the list so that it covers the top of the white window.
    painter.setPen(QPen(Qt::black, 1));
    DrawFilledRects(painter,
                    {{Qt::white, QRectF(2, 3, 24, 20)}, {QColor(0, 60, 160), QRectF(2, 3, 24, 4)}});
    painter.setPen(QPen(QColor(150, 150, 150), 1));
    for (int line = 0; line < 3; ++line)
        painter.drawLine(QPointF(5, 11 + line * 3.5), QPointF(15, 11 + line * 3.5));
    const QPointF centre(22, 22);
    QPainterPath gear;
    constexpr int kTeeth = 8;
    for (int tooth = 0; tooth < 2 * kTeeth; ++tooth)
    {
        // Sixteen points, 22.5 degrees apart, alternate between tooth tips at radius 9 and gaps at
        // 6.5. Tooth 0 is at (31, 22); tooth 1 is at about (28, 24.5).
        const double angle = tooth * std::numbers::pi / kTeeth;
        const double radius = tooth % 2 == 0 ? 9 : 6.5;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (tooth == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    // The hub lies in the same path as the teeth, and the path's default odd-even fill leaves it
    // as a hole through which the window shows.
    gear.addEllipse(centre, 2.5, 2.5);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(150, 150, 160));
    painter.drawPath(gear);
}

void BoardUnderGlass(QPainter& painter)
{
    // The board has to come first: the lens is filled with a translucent blue and tints what is
    // already there.
    DrawBoard(painter, QRectF(2, 3, 26, 20));
    DrawMagnifier(painter, QPointF(15, 14), 8);
}

// A board pushed out of the machine's opening (a 46 x 50 design).
void BoardOutOfMachine(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 1));
    DrawFilledRects(painter, {{QColor(170, 170, 175), QRectF(2, 4, 26, 42)},
                              {QColor(60, 60, 60), QRectF(24, 20, 4, 12)}});
    painter.setBrush(QColor(0, 160, 0));
    painter.drawEllipse(QPointF(8, 10), 2, 2);
    // Drawn after the cabinet so that it covers the dark opening. The cabinet ends at x 28 and the
    // board at 44, so 16 units stick out.
    DrawBoard(painter, QRectF(20, 21, 24, 10));
    // The round cap carries the stroke from x 38 to 39.5, just past the arrow head's base at 44 -
    // 5 = 39, so no gap shows.
    DrawStroke(painter, kPictureBlue, 3, QPolygonF(QList<QPointF>{{22, 39}, {38, 39}}));
    DrawArrowHead(painter, QPointF(44, 39), QPointF(1, 0), kPictureBlue);
}

void Binoculars(QPainter& painter)
{
    // The shape spans y 17 to 29 by itself; moving it up 7 gives 10 to 22, centred in the 32-unit
    // design.
    DrawBinoculars(painter, QPointF(0, -7));
}

// A board with a tag reading REF (a 48 x 48 design).
void BoardWithRefTag(QPainter& painter)
{
    DrawBoard(painter, QRectF(3, 14, 42, 30));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 240, 120));
    painter.drawPolygon(QPolygonF({{14, 3}, {40, 3}, {40, 17}, {14, 17}, {9, 10}}));
    painter.drawEllipse(QPointF(14, 10), 1.5, 1.5);
    QFont font = painter.font();
    font.setBold(true);
    // The size is in design units, as the painter's scale applies to text too. The text area
    // starts at x 16, just right of the tag's hole.
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(QRectF(16, 3, 24, 14), Qt::AlignCenter, QStringLiteral("REF"));
}

// A small downward arrow (a 19 x 6 design).
void SmallDownArrow(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF({{6.5, 0.5}, {12.5, 0.5}, {9.5, 5.5}}));
}

// A blank page with a folded corner (a 25 x 30 design).
void BlankPage(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({{3, 1}, {17, 1}, {23, 7}, {23, 29}, {3, 29}}));
    painter.setBrush(QColor(220, 220, 220));
    painter.drawPolygon(QPolygonF({{17, 1}, {17, 7}, {23, 7}}));
}

// Scissors, open, blades up (a 48 x 48 design).
void Scissors(QPainter& painter)
{
    // The blades mirror each other about x 24, each x becoming 48 - x, and cross at the pivot. The
    // pivot is drawn after them so that it lies on top.
    painter.setPen(QPen(QColor(90, 90, 100), 1));
    painter.setBrush(QColor(200, 200, 210));
    painter.drawPolygon(QPolygonF({{22, 27}, {12, 3}, {15, 3}, {26, 26}}));
    painter.drawPolygon(QPolygonF({{26, 27}, {36, 3}, {33, 3}, {22, 26}}));
    painter.setBrush(QColor(60, 60, 60));
    painter.drawEllipse(QPointF(24, 26), 2, 2);
    painter.setPen(QPen(QColor(200, 0, 0), 3.5));
    // Without this the handles would be filled with the pivot's dark grey instead of staying open
    // rings.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(15, 37), 6, 7);
    painter.drawEllipse(QPointF(33, 37), 6, 7);
}

void TwoWrittenPages(QPainter& painter)
{
    DrawDocument(painter, QRectF(2, 2, 18, 22), 4, 4);
    // The second page is filled with opaque white, so it hides the part of the first page it
    // overlaps.
    DrawDocument(painter, QRectF(12, 8, 18, 22), 4, 4);
}

void ClipboardWithPage(QPainter& painter)
{
    painter.setPen(QPen(QColor(90, 50, 10), 1));
    painter.setBrush(QColor(170, 110, 50));
    painter.drawRoundedRect(QRectF(4, 4, 22, 26), 2, 2);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(180, 180, 180));
    painter.drawRect(QRectF(10, 2, 10, 5));
    DrawDocument(painter, QRectF(14, 10, 16, 20), 4, 4);
}

// One row serves a picture and its disabled copy with a single drawing function. The function
// knows only design units; size and disabledSize are output pixels. disabledSize stays unset and
// unread where disabledId is 0.
struct EngineerPictureDef
{
    int id;
    int disabledId; // 0: none
    PictureDrawing draw;
    QSize design;
    QSize size;
    QSize disabledSize;
};

// The first matching row wins, so an id must not appear twice in either id column. Row 89 draws in
// 32 units, so its disabled copy 27, at 48 pixels, is scaled by 1.5.
const EngineerPictureDef kPictures[] = {
    {78, 0, SettingsWindow, {32, 32}, {32, 32}, {}},
    {81, 31, BoardUnderGlass, {32, 32}, {32, 32}, {32, 32}},
    {88, 29, DrawCrossOnRedDisc, {32, 32}, {32, 32}, {48, 48}},
    {39, 167, BoardOutOfMachine, {46, 50}, {46, 50}, {50, 54}},
    {96, 0, Binoculars, {32, 32}, {32, 32}, {}},
    {126, 127, BoardWithRefTag, {48, 48}, {48, 48}, {48, 48}},
    {66, 0, SmallDownArrow, {19, 6}, {19, 6}, {}},
    {89, 27, DrawOpenFolder, {32, 32}, {32, 32}, {48, 48}},
    {72, 0, BlankPage, {25, 30}, {25, 30}, {}},
    {45, 0, Scissors, {48, 48}, {48, 48}, {}},
    {85, 0, TwoWrittenPages, {32, 32}, {32, 32}, {}},
    {79, 0, ClipboardWithPage, {32, 32}, {32, 32}, {}},
};

} // namespace

std::optional<QPixmap> EngineerPicture(int id)
{
    for (const EngineerPictureDef& picture : kPictures)
    {
        if (id == picture.id)
            return DrawnPicture(picture.draw, picture.size, picture.design);
        // The test for 0 keeps id 0 from matching a row without a disabled copy, which has no
        // valid size to draw at.
        if (picture.disabledId != 0 && id == picture.disabledId)
            return GreyCopy(DrawnPicture(picture.draw, picture.disabledSize, picture.design));
    }
    return std::nullopt;
}

} // namespace gui
