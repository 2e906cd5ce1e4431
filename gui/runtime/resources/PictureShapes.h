#pragma once
// Shapes several of the program's drawn pictures share, and the drawing of
// a picture at its size.

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>

#include <initializer_list>

class QPainter;

namespace gui
{

inline const QColor kPictureBlue(0, 90, 200);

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

// A circuit board with two rows of paste deposits.
void DrawBoard(QPainter& painter, const QRectF& area);
// A magnifying glass whose lens is centred on the point.
void DrawMagnifier(QPainter& painter, const QPointF& centre, double radius);
// A round-capped line through the points.
void DrawStroke(QPainter& painter, const QColor& colour, double width, const QPolygonF& line);
// An arrow head at the tip, pointing along the direction given.
void DrawArrowHead(QPainter& painter, const QPointF& tip, const QPointF& along,
                   const QColor& colour);
// An open folder with a blue arrow leaving it (a 32 x 32 design).
void DrawOpenFolder(QPainter& painter);
// A white cross on a red disc (a 32 x 32 design).
void DrawCrossOnRedDisc(QPainter& painter);
// Binoculars in the lower half of a 32 x 32 design, moved by offset.
void DrawBinoculars(QPainter& painter, const QPointF& offset);

using PictureDrawing = void (*)(QPainter&);

// A transparent picture of the size with the drawing, whose design is
// `design` large, stretched over it.
QPixmap DrawnPicture(PictureDrawing draw, QSize size, QSizeF design);
// The picture in light greys, its transparent parts kept (the disabled
// state of a button's picture).
QPixmap GreyCopy(const QPixmap& picture);

} // namespace gui
