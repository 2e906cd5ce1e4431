/*
 * Keeps pictures of one size whose mask colour is cut out once, on adding, so a lookup hands back
 * a finished pixmap.
 */
#include "gui/runtime/controls/ImageList.h"

#include <QBitmap>

namespace gui
{

ImageList::ImageList(QSize size, QColor maskColour) : size_(size), maskColour_(maskColour) {}

int ImageList::Add(const QPixmap& picture)
{
    // Scales before masking, without keeping proportions.
    QPixmap image = picture.size() == size_ ? picture : picture.scaled(size_);
    image.setMask(image.createMaskFromColor(maskColour_, Qt::MaskInColor));
    images_.push_back(image);
    return Count();
}

QPixmap ImageList::Image(int index) const
{
    if (index < 1 || index > Count())
        return {};
    return images_[static_cast<std::size_t>(index - 1)];
}

} // namespace gui
