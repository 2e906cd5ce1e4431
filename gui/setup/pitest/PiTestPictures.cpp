/*
 * Paints the wizard's pictures in code. Each public function hands DrawnPicture a painting
 * function together with the picture's size and the coordinate area that function draws in.
 */
#include "gui/setup/pitest/PiTestPictures.h"

#include "gui/runtime/resources/PictureShapes.h"

#include <QPainter>

namespace gui
{

namespace
{

constexpr QSize kStepSize(16, 16);
constexpr QSizeF kStepDesign(16, 16);
constexpr QSize kBoardSize(48, 48);
// The board is drawn in 32 by 32 units for a 48 by 48 picture, so one unit stands for 1.5 pixels.
constexpr QSizeF kBoardDesign(32, 32);

void DrawPointer(QPainter& painter)
{
    const QColor yellow(255, 210, 0);
    DrawStroke(painter, yellow, 3, QPolygonF(QList<QPointF>{{2, 8}, {8, 8}}));
    DrawArrowHead(painter, QPointF(14, 8), QPointF(1, 0), yellow);
}

void DrawTick(QPainter& painter)
{
    DrawStroke(painter, QColor(0, 200, 0), 3, QPolygonF({{3, 8}, {7, 12}, {13, 3}}));
}

// A board with a half-turn arrow over it.
void DrawRotatedBoard(QPainter& painter)
{
    // Painted first, so that the arrow drawn after it lies on top.
    DrawBoard(painter, QRectF(4, 8, 24, 18));
    const QColor white(255, 255, 255);
    DrawStroke(painter, white, 2, QPolygonF({{6, 6}, {10, 2}, {22, 2}, {26, 5}}));
    DrawArrowHead(painter, QPointF(28, 8), QPointF(0.5, 0.9), white);
}

} // namespace

QPixmap StepPointerPicture()
{
    return DrawnPicture(&DrawPointer, kStepSize, kStepDesign);
}

QPixmap StepTickPicture()
{
    return DrawnPicture(&DrawTick, kStepSize, kStepDesign);
}

QPixmap RotatedBoardPicture()
{
    return DrawnPicture(&DrawRotatedBoard, kBoardSize, kBoardDesign);
}

} // namespace gui
