#pragma once
// The pictures of the engineering window's buttons and title panels, drawn
// by the program at their sizes: 78 settings, 81 inspect (31 its disabled
// copy), 88 abort (29), 39 eject (167), 96 search, 126 end training (127),
// 66 the title panels' small arrow, 89 open (27), 72 new, 45 cut, 85 copy,
// 79 paste. A disabled copy is the picture in greys, at its own size.

#include <QPixmap>

#include <optional>

namespace gui
{

// Nothing for another id.
std::optional<QPixmap> EngineerPicture(int id);

} // namespace gui
