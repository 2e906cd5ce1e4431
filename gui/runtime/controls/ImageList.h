#pragma once
// An image list of the windows: pictures addressed from 1, all of one size,
// with one colour of the pictures taken as transparent (magenta unless set
// otherwise). Trees, list views and the wait window draw from it.

#include <QColor>
#include <QPixmap>
#include <QSize>

#include <vector>

namespace gui
{

class ImageList
{
public:
    explicit ImageList(QSize size, QColor maskColour = QColor(255, 0, 255));

    QSize ImageSize() const { return size_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // Adds a picture (scaled to the list's size) with its mask colour made
    // transparent; returns its index.
    int Add(const QPixmap& picture);
    // The picture at a 1-based index, transparent where the mask colour
    // was; a null picture outside 1..Count.
    QPixmap Image(int index) const;
    void Clear() { images_.clear(); }

private:
    QSize size_;
    QColor maskColour_;
    std::vector<QPixmap> images_;
};

} // namespace gui
