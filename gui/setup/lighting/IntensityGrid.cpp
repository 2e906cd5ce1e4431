/*
 * Draws a square grid of grey levels into a cached image and copies that image to the screen when
 * Qt asks for a repaint. Paint replaces the picture and requests the repaint, while paintEvent and
 * resizeEvent work from the cache, so the last picture survives a covered or resized window.
 */
#include "gui/setup/lighting/IntensityGrid.h"

#include <QPainter>

#include <algorithm>

namespace gui
{

namespace
{

// Colour 11 of the 16-colour palette.
const QColor kLightCyan(0, 255, 255);

} // namespace

IntensityGrid::IntensityGrid(QWidget* parent) : QWidget(parent)
{
    // With this attribute Qt does not erase the background first, so paintEvent has to fill the
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void IntensityGrid::PaintInto(QImage& image, const std::vector<std::int32_t>& values)
{
    const int cellWidth = image.width() / kCells;
    const int cellHeight = image.height() / kCells;
    QPainter painter(&image);
    painter.setPen(kLightCyan);
    for (int k = 0; k < kValues; ++k)
    {
        // Values run row by row: k = 15 falls in column 2 (15 % 13) and row 1 (15 / 13).
        const QRect cell((k % kCells) * cellWidth, (k / kCells) * cellHeight, cellWidth,
                         cellHeight);
        // A grey level outside 0..255 (from a faulty engine) is clamped.
        const int grey = std::clamp<std::int32_t>(values[static_cast<std::size_t>(k)], 0, 255);
        painter.fillRect(cell, QColor(grey, grey, grey));
        painter.drawText(cell.adjusted(1, 1, -1, -1), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(values[static_cast<std::size_t>(k)]));
    }
}

bool IntensityGrid::Paint(const std::vector<std::int32_t>& values)
{
    if (values.size() != static_cast<std::size_t>(kValues))
        return false;
    if (image_.size() != size())
        image_ = QImage(size(), QImage::Format_RGB32);
    PaintInto(image_, values);
    update();
    return true;
}

void IntensityGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (image_.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(0, 0, image_);
}

void IntensityGrid::resizeEvent(QResizeEvent*)
{
    if (!image_.isNull() && image_.size() != size())
    {
        QImage resized(size(), QImage::Format_RGB32);
        resized.fill(palette().window().color());
        // The temporary painter ends with this statement, before the image is assigned to the
        // cache.
        QPainter(&resized).drawImage(0, 0, image_);
        image_ = resized;
    }
}

} // namespace gui
