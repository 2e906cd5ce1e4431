#pragma once
// The system's font names for the message box's prompt and its buttons (the
// input box uses them too).

#include <QString>

namespace gui::modMessageBox
{

// The face of the system's message font.
QString GetMessageBoxFontName();
// The face of the system's small caption font.
QString GetButtonFontName();

} // namespace gui::modMessageBox
