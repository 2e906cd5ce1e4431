#pragma once
// The scrolling container of the window code: a strip of child panels of
// which one container-wide part is in view, chosen by the horizontal offset
// (twips from the strip's left edge). The window places its panels on the
// strip and sets the offset; the user does not scroll it by hand.

#include <QWidget>

namespace gui
{

class ScrollContainer : public QWidget
{
public:
    explicit ScrollContainer(const char* designName, QWidget* parent = nullptr);

    // The strip the panels stand on (its size in twips is set by the window).
    QWidget& Strip() { return *strip_; }
    void SetStripSize(int widthTwips, int heightTwips);

    int HorizontalOffset() const { return offset_; }
    // A negative offset counts as 0; an offset beyond the strip's right edge
    // as that edge.
    void SetHorizontalOffset(int twips);

private:
    QWidget* strip_;
    int offset_ = 0;
    int stripWidth_ = 0;
};

} // namespace gui
