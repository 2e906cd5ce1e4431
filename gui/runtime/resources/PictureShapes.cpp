/*
 * Holds the drawing parts that several pictures share, and the two steps that turn a drawing into
 * a pixmap. The shape functions paint on the caller's painter in its current coordinates and leave
 * their own pen and brush set, so a caller must set its own again before drawing more;
 * DrawFilledRects alone keeps the caller's pen. DrawnPicture makes the pixmap and sets the scale
 * before it calls a drawing function, and GreyCopy derives a disabled look from the finished
 * picture.
 */
#include "gui/runtime/resources/PictureShapes.h"

#include <QImage>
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
        // A page with top 2, four lines and a spacing of 4 gets lines at y 6, 10, 14 and 18.
        // Nothing stops them at the page's end, so count and spacing must fit its height.
        const double y = page.top() + 4 + line * lineSpacing;
        painter.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));
    }
}

void DrawFilledRects(QPainter& painter, std::initializer_list<FilledRect> rects)
{
    // Rectangles are painted in list order, so a later one covers an earlier one.
    for (const FilledRect& rect : rects)
    {
        painter.setBrush(rect.fill);
        painter.drawRect(rect.area);
    }
}

void DrawBoard(QPainter& painter, const QRectF& area)
{
    painter.setPen(QPen(QColor(0, 70, 0), 1));
    painter.setBrush(QColor(0, 130, 60));
    painter.drawRoundedRect(area, 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 200, 200));
    // A seventh of the width per pad leaves equal gaps around three pads: on a board 28 wide, pads
    // 4 wide start 4, 12 and 20 from the left. The rows start at one sixth and four sixths of the
    // height.
    const double padWidth = area.width() / 7;
    const double padHeight = area.height() / 6;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawRect(QRectF(area.left() + padWidth * (1 + 2 * column),
                                    area.top() + padHeight * (1 + 3 * row), padWidth, padHeight));
}

void DrawMagnifier(QPainter& painter, const QPointF& centre, double radius)
{
    painter.setPen(QPen(QColor(90, 60, 20), 4, Qt::SolidLine, Qt::RoundCap));
    // 0.7 approximates the cosine of 45 degrees, so this point is on the lower right rim. For
    // centre (15, 14) and radius 8 the handle runs from (20.6, 19.6) to (27, 26). It is drawn
    // first so that the rim covers its end.
    const QPointF rim = centre + QPointF(radius * 0.7, radius * 0.7);
    painter.drawLine(rim, rim + QPointF(radius * 0.8, radius * 0.8));
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(170, 220, 255, 110));
    painter.drawEllipse(centre, radius, radius);
}

void DrawStroke(QPainter& painter, const QColor& colour, double width, const QPolygonF& line)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
}

void DrawArrowHead(QPainter& painter, const QPointF& tip, const QPointF& along,
                   const QColor& colour)
{
    // The direction should have a length of about 1, as it scales the head, 5 long and 8 wide. Tip
    // (44, 39) with direction (1, 0) gives the back corners (39, 43) and (39, 35).
    const QPointF back = tip - along * 5;
    const QPointF side(-along.y() * 4, along.x() * 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({tip, back + side, back - side}));
}

void DrawOpenFolder(QPainter& painter)
{
    painter.setPen(QPen(QColor(120, 80, 0), 1));
    painter.setBrush(QColor(210, 160, 40));
    painter.drawPolygon(QPolygonF({{2, 10}, {11, 10}, {13, 13}, {26, 13}, {26, 28}, {2, 28}}));
    painter.setBrush(QColor(250, 210, 90));
    painter.drawPolygon(QPolygonF({{6, 17}, {31, 17}, {26, 28}, {2, 28}}));
    DrawStroke(painter, kPictureBlue, 3, QPolygonF({{14, 14}, {18, 7}, {25, 4}}));
    // The head's base is (30, 3) - 5 * (1, -0.2) = (25, 4), exactly where the stroke ends.
    DrawArrowHead(painter, QPointF(30, 3), QPointF(1, -0.2), kPictureBlue);
}

void DrawCrossOnRedDisc(QPainter& painter)
{
    painter.setPen(QPen(QColor(128, 0, 0), 1));
    painter.setBrush(QColor(220, 0, 0));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(22, 22));
    painter.drawLine(QPointF(22, 10), QPointF(10, 22));
}

void DrawBinoculars(QPainter& painter, const QPointF& offset)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(40, 40, 40));
    painter.drawRect(QRectF(offset + QPointF(14, 17), QSizeF(4, 4)));
    painter.drawEllipse(offset + QPointF(10, 23), 6, 6);
    painter.drawEllipse(offset + QPointF(22, 23), 6, 6);
    painter.setBrush(QColor(120, 170, 230));
    painter.drawEllipse(offset + QPointF(10, 23), 3, 3);
    painter.drawEllipse(offset + QPointF(22, 23), 3, 3);
}

QPixmap DrawnPicture(PictureDrawing draw, QSize size, QSizeF design)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // QSizeF makes this a floating-point division: 48 pixels over a 32-unit design gives 1.5. The
    // scale applies to pen widths as well, and a design side of zero is not allowed.
    painter.scale(size.width() / design.width(), size.height() / design.height());
    draw(painter);
    return picture;
}

QPixmap GreyCopy(const QPixmap& picture)
{
    // This format stores colours unmultiplied by alpha, so a grey can be written without adjusting
    // it to the pixel's transparency.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb pixel = image.pixel(x, y);
            // Greys are squeezed into 110 to 237: black becomes 110 and white 110 + 127. The alpha
            // is kept, so transparent areas stay transparent.
            const int grey = 110 + qGray(pixel) / 2;
            image.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(pixel)));
        }
    return QPixmap::fromImage(image);
}

} // namespace gui
