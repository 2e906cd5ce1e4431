#pragma once
// The system's font names for the message box's prompt and its buttons (the
// input box uses them too).

#include <QString>
#include <QWidget>

namespace gui::modMessageBox
{

// The face of the system's message font.
QString GetMessageBoxFontName();
// The face of the system's small caption font.
QString GetButtonFontName();

// The style flags both boxes share: a flag is set when all its bits are.
inline bool IsFlagSet(int flags, int value)
{
    return (flags & value) == value;
}
// 0x80000 right-aligned, else 0x400000 centred, else left; always at the top.
Qt::Alignment PromptAlignment(int flags);
// 0x1000 or 0x10000: the box stays above every other window.
void SetTopmost(QWidget& box, int flags);

} // namespace gui::modMessageBox
