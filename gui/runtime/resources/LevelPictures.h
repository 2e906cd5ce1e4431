#pragma once
// The pictures of the level windows (task chooser and login), drawn by the
// program.

#include <QPixmap>

#include <optional>

namespace gui
{

// Resources 2, 40, 49 and 102 (Pictures.h); nothing for another id.
std::optional<QPixmap> LevelPicture(int id);

} // namespace gui
