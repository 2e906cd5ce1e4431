#include "gui/dialogs/wait/Hourglass.h"

#include <QPainter>
#include <QPolygonF>

namespace gui
{

namespace
{

const QColor kMagenta(255, 0, 255);
const QColor kWood(128, 64, 0);
const QColor kGlass(0, 0, 128);
const QColor kSand(224, 176, 48);

// The glass upright, centred on the origin: two bulbs meeting at the neck.
void DrawGlass(QPainter& painter, double sandRun)
{
    const double halfWidth = 19;
    const double bulb = 29; // height of one bulb
    // The wooden plates above and below.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kWood);
    painter.drawRect(QRectF(-23, -bulb - 6, 46, 6));
    painter.drawRect(QRectF(-23, bulb, 46, 6));

    // Sand: the upper bulb empties from its top, the lower fills from its
    // bottom, in step.
    painter.setBrush(kSand);
    const double upper = bulb * (1.0 - sandRun);
    if (upper > 0.5)
    {
        const double w = halfWidth * upper / bulb;
        painter.drawPolygon(QPolygonF({QPointF(-w, -upper), QPointF(w, -upper), QPointF(0, 0)}));
    }
    const double lower = bulb * sandRun;
    if (lower > 0.5)
    {
        const double w = halfWidth * lower / bulb;
        painter.drawPolygon(
            QPolygonF({QPointF(0, bulb - lower), QPointF(w, bulb), QPointF(-w, bulb)}));
    }
    if (sandRun > 0 && sandRun < 1)
        painter.drawRect(QRectF(-0.5, 0, 1, bulb)); // the falling stream

    painter.setPen(QPen(kGlass, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(
        QPolygonF({QPointF(-halfWidth, -bulb), QPointF(halfWidth, -bulb), QPointF(2, 0),
                   QPointF(halfWidth, bulb), QPointF(-halfWidth, bulb), QPointF(-2, 0)}));
}

} // namespace

QPixmap HourglassPicture(int frame)
{
    if (frame < 1 || frame > kHourglassFrames)
        return {};
    QImage image(kHourglassWidth, kHourglassHeight, QImage::Format_RGB32);
    image.fill(kMagenta);
    QPainter painter(&image);
    // No smoothing: an edge blended with the magenta would not be taken as
    // transparent.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(kHourglassWidth / 2.0, kHourglassHeight / 2.0);
    if (frame <= 7)
        DrawGlass(painter, (frame - 1) / 6.0);
    else
    {
        // Turning over with the sand below: 36 degrees a picture, so the
        // fifth step (picture 1) stands upright again.
        painter.rotate(36.0 * (frame - 7));
        painter.scale(0.6, 0.6); // so the turned glass stays inside the picture
        DrawGlass(painter, 1.0);
    }
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace gui
