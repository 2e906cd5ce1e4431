/*
 * Paints a banner whose layout is the same for the three build kinds; the id decides only the
 * words on the coloured band. An unknown id gives an empty optional and draws nothing.
 */
#include "gui/runtime/resources/BuildWarningPictures.h"

#include <QFont>
#include <QPainter>

namespace gui
{

namespace
{

QPixmap Warning(const QString& words)
{
    QPixmap picture(200, 70);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 200, 32), Qt::AlignCenter, QStringLiteral("QM Series"));
    // The band runs from y 34 to 70, the bottom edge, leaving two white rows below the 32-pixel
    // title area.
    const QRect band(0, 34, 200, 36);
    painter.fillRect(band, QColor(204, 0, 0));
    // The painter holds its own copy of the font, so the new size counts only after the next
    // setFont.
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, words);
    return picture;
}

} // namespace

std::optional<QPixmap> BuildWarningPicture(int id)
{
    switch (id)
    {
    case kBetaBuildBitmapId:
        return Warning(QStringLiteral("BETA SOFTWARE"));
    case kInternalBuildBitmapId:
        return Warning(QStringLiteral("INTERNAL BUILD"));
    case kAlphaBuildBitmapId:
        return Warning(QStringLiteral("Alpha SOFTWARE"));
    default:
        return std::nullopt;
    }
}

} // namespace gui
