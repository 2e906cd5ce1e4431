/*
 * Paints small icons on a white square and hands them out by bitmap id. The switch picks a drawing
 * function, which DrawnBitmap runs on a fresh pixmap in plain pixel coordinates. An id without a
 * case of its own goes on to ToolBitmap, whose answer, empty or not, is returned as it stands.
 */
#include "gui/runtime/resources/BitmapPictures.h"

#include "gui/runtime/resources/PictureShapes.h"
#include "gui/runtime/resources/ToolBitmaps.h"

#include <QPainter>

namespace gui
{

namespace
{

constexpr int kSize = 16;

template <class Draw> QPixmap DrawnBitmap(Draw draw)
{
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    draw(painter);
    return picture;
}

// A package outline with two pads.
void ShapeBitmap(QPainter& painter)
{
    // DrawFilledRects changes only the brush, so this pen outlines all three rectangles.
    painter.setPen(Qt::black);
    DrawFilledRects(painter, {{QColor(90, 90, 90), QRectF(4, 3, 8, 10)},
                              {QColor(200, 200, 200), QRectF(1, 6, 3, 4)},
                              {QColor(200, 200, 200), QRectF(12, 6, 3, 4)}});
}

// A paste deposit: a grey dome on a pad.
void DepositBitmap(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    DrawFilledRects(painter, {{QColor(184, 115, 51), QRectF(2, 10, 12, 4)}});
    painter.setBrush(QColor(150, 150, 150));
    painter.drawEllipse(3, 4, 10, 8);
}

// An algorithm: a small flow of three boxes.
void AlgorithmBitmap(QPainter& painter)
{
    painter.setPen(Qt::darkBlue);
    const QColor box(120, 160, 230);
    DrawFilledRects(
        painter,
        {{box, QRectF(5, 1, 6, 4)}, {box, QRectF(1, 11, 5, 4)}, {box, QRectF(10, 11, 5, 4)}});
    // Both connectors leave the top box at its lower edge, y 1 + 4 = 5, and stop at y 11, where
    // the lower boxes begin.
    painter.drawLine(8, 5, 3, 11);
    painter.drawLine(8, 5, 12, 11);
}

} // namespace

std::optional<QPixmap> ProgramBitmap(int id)
{
    switch (id)
    {
    case 100:
        return DrawnBitmap(ShapeBitmap);
    case 101:
        return DrawnBitmap(DepositBitmap);
    case 166:
        return DrawnBitmap(AlgorithmBitmap);
    default:
        return ToolBitmap(id);
    }
}

} // namespace gui
