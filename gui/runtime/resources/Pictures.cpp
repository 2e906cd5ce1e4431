/*
 * Paints small pictures in code on transparent 32 x 32 canvases and hands them out by number.
 * MessageBoxIcon picks one of seven drawings by index, while ProgramPicture draws the program icon
 * itself and passes other ids to one picture family after another until one answers. The drawing
 * helpers paint on a painter they are given and leave their own pen, brush and font set on it, so
 * each picture starts with a fresh canvas and painter.
 */
#include "gui/runtime/resources/Pictures.h"

#include "gui/runtime/resources/BuildWarningPictures.h"
#include "gui/runtime/resources/EngineerPictures.h"
#include "gui/runtime/resources/IndicatorPictures.h"
#include "gui/runtime/resources/LevelPictures.h"
#include "gui/runtime/resources/MachinePictures.h"
#include "gui/runtime/resources/OperatorPictures.h"
#include "gui/runtime/resources/PictureShapes.h"

#include <QPainter>
#include <QPainterPath>

namespace gui
{

namespace
{

// The shapes below use literal coordinates of a 32 x 32 design, so changing this value alone
// resizes the canvas and not the drawings.
constexpr int kIconSize = 32;

// The fill is needed because a new QPixmap starts with undefined pixels.
QPixmap Canvas()
{
    QPixmap picture(kIconSize, kIconSize);
    picture.fill(Qt::transparent);
    return picture;
}

// The ellipse and the tail go into one path, and simplified() merges them where they cross, so the
// outline is stroked around the joined shape. The mark is centred in the ellipse's rectangle,
// which leaves the tail out of the reckoning.
void Bubble(QPainter& painter, const QColor& fill, const QString& mark)
{
    QPainterPath bubble;
    bubble.addEllipse(QRectF(2, 2, 28, 22));
    QPolygonF tail;
    tail << QPointF(8, 20) << QPointF(6, 30) << QPointF(15, 23);
    bubble.addPolygon(tail);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawPath(bubble.simplified());
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // A size in pixels keeps the mark fitted to the 22-pixel-high bubble whatever the screen's
    // resolution.
    font.setPixelSize(17);
    painter.setFont(font);
    painter.drawText(QRectF(2, 2, 28, 22), Qt::AlignCenter, mark);
}

void Exclamation(QPainter& painter)
{
    QPolygonF triangle;
    triangle << QPointF(16, 2) << QPointF(30, 29) << QPointF(2, 29);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 210, 0));
    painter.drawPolygon(triangle);
    // Without a pen the bar keeps its exact width, 14.5 to 17.5, centred on the triangle's tip at
    // x = 16.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(14.5, 10, 3, 11));
    painter.drawEllipse(QRectF(14.5, 23, 3, 3));
}

void Computer(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 1));
    // The order matters, as later rectangles cover earlier ones: the blue one lies 3 units inside
    // the first on every side.
    DrawFilledRects(painter, {{QColor(200, 200, 200), QRectF(4, 3, 24, 18)},
                              {QColor(0, 90, 170), QRectF(7, 6, 18, 12)},
                              {QColor(170, 170, 170), QRectF(12, 21, 8, 3)},
                              {QColor(170, 170, 170), QRectF(2, 24, 28, 6)}});
}

void KeyAndDocument(QPainter& painter)
{
    // The page comes first so that the key lies over it. No pen is set here for the key, which is
    // edged with whatever pen the painter holds after this call.
    DrawDocument(painter, QRectF(8, 2, 20, 26), 5, 4);
    painter.setBrush(QColor(220, 180, 40));
    painter.drawEllipse(QRectF(2, 16, 10, 10));
    painter.drawRect(QRectF(11, 19.5, 14, 3));
    painter.drawRect(QRectF(20, 22, 2, 4));
    painter.drawRect(QRectF(23, 22, 2, 3));
}

void Chip(QPainter& painter)
{
    painter.setPen(QPen(QColor(160, 160, 160), 2));
    // Five pins on each side, at x = 8, 12, 16, 20 and 24. They meet the body's edges at y = 7 and
    // y = 25, and the body is drawn afterwards to cover their ends.
    for (int x = 8; x <= 24; x += 4)
    {
        painter.drawLine(QPointF(x, 2), QPointF(x, 7));
        painter.drawLine(QPointF(x, 25), QPointF(x, 30));
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(40, 40, 40));
    painter.drawRect(QRectF(4, 7, 24, 18));
    painter.setBrush(QColor(120, 120, 120));
    painter.drawEllipse(QRectF(7, 10, 4, 4));
}

// A board with paste deposits under a scan line.
QPixmap ProgramIcon()
{
    QPixmap picture = Canvas();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 70, 0), 1));
    painter.setBrush(QColor(0, 130, 60));
    painter.drawRoundedRect(QRectF(2, 6, 28, 22), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 200, 200));
    // Three rows of four: the last deposit covers x 24 to 28 and y 22 to 25, inside the board's 2
    // to 30 and 6 to 28.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.drawRect(QRectF(6 + 6 * column, 10 + 6 * row, 4, 3));
    painter.setPen(QPen(QColor(255, 40, 40), 2));
    painter.drawLine(QPointF(1, 17), QPointF(31, 17));
    return picture;
}

} // namespace

QPixmap MessageBoxIcon(int index)
{
    // The switch has no default, so this check is what turns an unknown index into a null picture
    // instead of an empty canvas.
    if (index < 0 || index > 6)
        return {};
    QPixmap picture = Canvas();
    // Declared after the picture, so the painter is destroyed before the pixmap it paints on.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (index)
    {
    case 0:
        Bubble(painter, QColor(0, 90, 200), QStringLiteral("i"));
        break;
    case 1:
        Bubble(painter, QColor(0, 90, 200), QStringLiteral("?"));
        break;
    case 2:
        Exclamation(painter);
        break;
    case 3:
        DrawCrossOnRedDisc(painter);
        break;
    case 4:
        Computer(painter);
        break;
    case 5:
        KeyAndDocument(painter);
        break;
    case 6:
        Chip(painter);
        break;
    }
    return picture;
}

std::optional<QPixmap> ProgramPicture(int id)
{
    if (id == kProgramIconId || id == kWindowIconId)
        return ProgramIcon();
    // The first family that answers wins. The test is whether the optional holds a value, so even
    // a null pixmap inside it would end the search.
    if (std::optional<QPixmap> indicator = IndicatorPicture(id))
        return indicator;
    if (std::optional<QPixmap> warning = BuildWarningPicture(id))
        return warning;
    if (std::optional<QPixmap> machine = MachinePicture(id))
        return machine;
    if (std::optional<QPixmap> operatorPicture = OperatorPicture(id))
        return operatorPicture;
    if (std::optional<QPixmap> engineer = EngineerPicture(id))
        return engineer;
    return LevelPicture(id);
}

} // namespace gui
