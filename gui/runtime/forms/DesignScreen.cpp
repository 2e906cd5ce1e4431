/*
 * Measures a window's frame against the fixed design screen, for sizing its inner area and for
 * moving it back inside.
 */
#include "gui/runtime/forms/DesignScreen.h"

#include "gui/runtime/forms/Twips.h"

#include <QWidget>

#include <algorithm>

namespace gui
{

QSize DesignScreenRoomTwips(const QWidget& window)
{
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    return {PixelsToTwips(kDesignScreenPixels.width() - frame.width()),
            PixelsToTwips(kDesignScreenPixels.height() - frame.height())};
}

void KeepOnDesignScreen(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    // A frame wider than the screen would give a negative upper bound, which std::clamp does not
    // allow: 1400 pixels gives 1280 - 1400 = -120, raised to 0, so the window starts at the left
    // edge.
    const int left =
        std::clamp(frame.left(), 0, std::max(0, kDesignScreenPixels.width() - frame.width()));
    const int top =
        std::clamp(frame.top(), 0, std::max(0, kDesignScreenPixels.height() - frame.height()));
    if (left != frame.left() || top != frame.top())
        window.move(left, top);
}

} // namespace gui
