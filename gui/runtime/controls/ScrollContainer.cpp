/*
 * Scrolls by moving a wide child strip left under a fixed container, which clips what falls
 * outside.
 */
#include "gui/runtime/controls/ScrollContainer.h"

#include "gui/runtime/forms/Twips.h"

#include <algorithm>

namespace gui
{

ScrollContainer::ScrollContainer(const char* designName, QWidget* parent)
    : QWidget(parent), strip_(new QWidget(this))
{
    setObjectName(QString::fromLatin1(designName));
    strip_->setObjectName(objectName() + QStringLiteral("_Strip"));
}

void ScrollContainer::SetStripSize(int widthTwips, int heightTwips)
{
    stripWidth_ = std::max(0, widthTwips);
    SizeTwips(*strip_, stripWidth_, heightTwips);
    // Applies the limit again: with offset 5000, shrinking the strip to 3000 twips brings the
    // offset to 3000.
    SetHorizontalOffset(offset_);
}

void ScrollContainer::SetHorizontalOffset(int twips)
{
    offset_ = std::clamp(twips, 0, stripWidth_);
    MoveTwips(*strip_, -offset_, 0);
}

} // namespace gui
