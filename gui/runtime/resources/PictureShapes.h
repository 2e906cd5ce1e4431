#pragma once
// Shapes several of the program's drawn pictures share.

#include <QColor>
#include <QRectF>

#include <initializer_list>

class QPainter;

namespace gui
{

// A white page with a black edge and a number of text lines from its top,
// the given distance apart.
void DrawDocument(QPainter& painter, const QRectF& page, int lines, double lineSpacing);

struct FilledRect
{
    QColor fill;
    QRectF area;
};

// Rectangles filled in order, each edged with the painter's pen.
void DrawFilledRects(QPainter& painter, std::initializer_list<FilledRect> rects);

} // namespace gui
