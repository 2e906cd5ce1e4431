#pragma once
// The screen the windows were designed for: 1280 x 1024 pixels. A window
// that sizes itself from the engine's view port stays inside it, its frame
// (title bar and borders, where the platform draws them) included, whatever
// view port the machine reports and whatever screen the program runs on.

#include <QSize>

class QWidget;

namespace gui
{

inline constexpr QSize kDesignScreenPixels(1280, 1024);

// The room the design's screen leaves for the window's own area, in twips.
QSize DesignScreenRoomTwips(const QWidget& window);
// Moves a shown window so that its frame lies on the design's screen (as
// far as it fits there).
void KeepOnDesignScreen(QWidget& window);

} // namespace gui
