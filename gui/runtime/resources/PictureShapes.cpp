#include "gui/runtime/resources/PictureShapes.h"

#include <QPainter>

namespace gui
{

void DrawDocument(QPainter& painter, const QRectF& page, int lines, double lineSpacing)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(page);
    for (int line = 0; line < lines; ++line)
    {
        const double y = page.top() + 4 + line * lineSpacing;
        painter.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));
    }
}

void DrawFilledRects(QPainter& painter, std::initializer_list<FilledRect> rects)
{
    for (const FilledRect& rect : rects)
    {
        painter.setBrush(rect.fill);
        painter.drawRect(rect.area);
    }
}

} // namespace gui
