/*
 * Draws a short bold label centred on a small coloured tile. The id selects both the letters and
 * the background, green for the on ids and grey for the off ids, and an unknown id gives an empty
 * optional.
 */
#include "gui/runtime/resources/IndicatorPictures.h"

#include <QFont>
#include <QPainter>

namespace gui
{

namespace
{

QPixmap Indicator(const QString& letters, const QColor& background)
{
    QPixmap picture(32, 16);
    picture.fill(background);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, not points, keeps the letters within the 16-pixel height whatever the
    // screen's resolution.
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, letters);
    return picture;
}

} // namespace

std::optional<QPixmap> IndicatorPicture(int id)
{
    const QColor green(0, 192, 0);
    const QColor grey(160, 160, 160);
    switch (id)
    {
    case kZAxisOnBitmapId:
        return Indicator(QStringLiteral("Z"), green);
    case kZAxisOffBitmapId:
        return Indicator(QStringLiteral("Z"), grey);
    case kRefPlaneOnBitmapId:
        return Indicator(QStringLiteral("REF"), green);
    case kRefPlaneOffBitmapId:
        return Indicator(QStringLiteral("REF"), grey);
    default:
        return std::nullopt;
    }
}

} // namespace gui
