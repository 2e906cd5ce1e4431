#include "gui/runtime/resources/OperatorPictures.h"

#include "gui/runtime/resources/PictureShapes.h"

#include <QImage>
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

const QColor kBoardGreen(0, 130, 60);
const QColor kMarkRed(220, 0, 0);
const QColor kArrowBlue(0, 90, 200);

// A circuit board with two rows of paste deposits.
void Board(QPainter& painter, const QRectF& area)
{
    painter.setPen(QPen(QColor(0, 70, 0), 1));
    painter.setBrush(kBoardGreen);
    painter.drawRoundedRect(area, 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 200, 200));
    const double padWidth = area.width() / 7;
    const double padHeight = area.height() / 6;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawRect(QRectF(area.left() + padWidth * (1 + 2 * column),
                                    area.top() + padHeight * (1 + 3 * row), padWidth, padHeight));
}

// A magnifying glass whose lens is centred on the point.
void Magnifier(QPainter& painter, const QPointF& centre, double radius)
{
    painter.setPen(QPen(QColor(90, 60, 20), 4, Qt::SolidLine, Qt::RoundCap));
    const QPointF rim = centre + QPointF(radius * 0.7, radius * 0.7);
    painter.drawLine(rim, rim + QPointF(radius * 0.8, radius * 0.8));
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(170, 220, 255, 110));
    painter.drawEllipse(centre, radius, radius);
}

void Stroke(QPainter& painter, const QColor& colour, double width, const QPolygonF& line)
{
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
}

// An arrow head at the tip, pointing along the direction given.
void ArrowHead(QPainter& painter, const QPointF& tip, const QPointF& along, const QColor& colour)
{
    const QPointF back = tip - along * 5;
    const QPointF side(-along.y() * 4, along.x() * 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({tip, back + side, back - side}));
}

void OpenFolder(QPainter& painter)
{
    painter.setPen(QPen(QColor(120, 80, 0), 1));
    painter.setBrush(QColor(210, 160, 40));
    painter.drawPolygon(QPolygonF({{2, 10}, {11, 10}, {13, 13}, {26, 13}, {26, 28}, {2, 28}}));
    painter.setBrush(QColor(250, 210, 90));
    painter.drawPolygon(QPolygonF({{6, 17}, {31, 17}, {26, 28}, {2, 28}}));
    Stroke(painter, kArrowBlue, 3, QPolygonF({{14, 14}, {18, 7}, {25, 4}}));
    ArrowHead(painter, QPointF(30, 3), QPointF(1, -0.2), kArrowBlue);
}

void FailedBoard(QPainter& painter)
{
    Board(painter, QRectF(2, 5, 28, 22));
    painter.setPen(QPen(kMarkRed, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 8), QPointF(24, 24));
    painter.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void PassedBoard(QPainter& painter)
{
    Board(painter, QRectF(2, 5, 28, 22));
    Stroke(painter, kMarkRed, 4, QPolygonF({{7, 16}, {13, 23}, {26, 6}}));
}

void Arrow(QPainter& painter, bool right)
{
    QPolygonF arrow({{3, 12}, {17, 12}, {17, 4}, {29, 16}, {17, 28}, {17, 20}, {3, 20}});
    if (!right)
        for (QPointF& point : arrow)
            point.setX(32 - point.x());
    painter.setPen(QPen(QColor(0, 40, 110), 1));
    painter.setBrush(kArrowBlue);
    painter.drawPolygon(arrow);
}

void Camera(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(70, 70, 70));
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
    painter.drawPolygon(QPolygonF({{6, 16}, {9, 9}, {17, 9}, {20, 16}}));
    Magnifier(painter, QPointF(13, 13), 9);
}

void Spheres(QPainter& painter)
{
    const QPointF centres[] = {{10, 22}, {22, 22}, {16, 12}, {25, 9}};
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 160, 40), QColor(40, 90, 220),
                              QColor(230, 180, 0)};
    for (std::size_t i = 0; i < std::size(centres); ++i)
    {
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
    DrawDocument(painter, QRectF(6, 2, 20, 28), 3, 3);
    painter.setBrush(QColor(40, 40, 40));
    painter.drawRect(QRectF(14, 17, 4, 4));
    painter.drawEllipse(QPointF(10, 23), 6, 6);
    painter.drawEllipse(QPointF(22, 23), 6, 6);
    painter.setBrush(QColor(120, 170, 230));
    painter.drawEllipse(QPointF(10, 23), 3, 3);
    painter.drawEllipse(QPointF(22, 23), 3, 3);
}

void BoardWithCurvedArrows(QPainter& painter)
{
    Board(painter, QRectF(7, 8, 18, 16));
    QPainterPath upper;
    upper.moveTo(4, 12);
    upper.quadTo(6, 2, 20, 3);
    QPainterPath lower;
    lower.moveTo(28, 20);
    lower.quadTo(26, 30, 12, 29);
    painter.setPen(QPen(kArrowBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(upper);
    painter.drawPath(lower);
    ArrowHead(painter, QPointF(26, 3.5), QPointF(1, 0), kArrowBlue);
    ArrowHead(painter, QPointF(6, 28.5), QPointF(-1, 0), kArrowBlue);
}

void LineChart(QPainter& painter)
{
    Stroke(painter, Qt::black, 1.5, QPolygonF({{4, 3}, {4, 28}, {30, 28}}));
    Stroke(painter, kMarkRed, 2, QPolygonF({{6, 22}, {11, 14}, {16, 18}, {21, 8}, {28, 12}}));
}

void BoardUnderGlass(QPainter& painter)
{
    Board(painter, QRectF(2, 3, 26, 20));
    Magnifier(painter, QPointF(15, 14), 8);
}

using Drawing = void (*)(QPainter&);

struct ButtonPicture
{
    int picture;
    int disabled;
    Drawing draw;
};

constexpr ButtonPicture kButtonPictures[] = {
    {135, 136, OpenFolder},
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

QPixmap Drawn(Drawing draw, int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

// The picture in light greys, its transparent parts kept.
QPixmap GreyCopy(const QPixmap& picture)
{
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb pixel = image.pixel(x, y);
            const int grey = 110 + qGray(pixel) / 2;
            image.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(pixel)));
        }
    return QPixmap::fromImage(image);
}

// Purple, dark at the top and bottom edges and light inside.
QPixmap ProgressBarPicture()
{
    QPixmap picture(1, 20);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, 20);
    gradient.setColorAt(0, QColor(64, 0, 64));
    gradient.setColorAt(0.5, QColor(224, 128, 224));
    gradient.setColorAt(1, QColor(64, 0, 64));
    painter.fillRect(picture.rect(), gradient);
    return picture;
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
