#pragma once
// The program's own pictures, drawn at the sizes the windows use: the seven
// message-box icons (32 x 32) and the program icon (resource 101).

#include <QPixmap>

#include <optional>

namespace gui
{

// The message-box images 0 information, 1 question, 2 exclamation,
// 3 critical, 4 desktop computer, 5 key in front of a document, 6 chip; a
// null picture for any other index.
QPixmap MessageBoxIcon(int index);

// A picture resource of the program by id; nothing when the program has no
// such resource (101 is the program icon, 131-134 the status indicators, 164, 165
// and 170 the build-type warnings, 48 and 73 the run dialogs' machine, 25 and
// 135-163 the operator screen's, EngineerPictures.h the engineering
// window's).
std::optional<QPixmap> ProgramPicture(int id);

inline constexpr int kProgramIconId = 101;
// The tool windows' icon (icon resource 1): the program icon's picture.
inline constexpr int kWindowIconId = 1;
// The task chooser's operator (2) and engineer (49) buttons and its picture
// (40); the login's user-manager button (102).
inline constexpr int kOperatorLevelBitmapId = 2;
inline constexpr int kTaskChooserBitmapId = 40;
inline constexpr int kEngineerLevelBitmapId = 49;
inline constexpr int kUserManagerIconId = 102;

} // namespace gui
