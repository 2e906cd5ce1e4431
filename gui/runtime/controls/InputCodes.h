#pragma once
// Keys and mouse buttons as the window code's events give them. Keys: the key code of a key
// (65-90 letters, 48-57 digits, 96-105 keypad digits, 112-123 F1-F12,
// 37-40 arrows, 13 Enter, 27 Escape, 93 the menu key, ...) with the shift state (1 Shift, 2 Ctrl, 4
// Alt), and the character code of a typed key (8 backspace, 13 Enter, 27 Escape, else the Latin-1
// character; 0 when the key types nothing).

#include <Qt>

class QKeyEvent;

namespace gui
{

// 1 Shift, 2 Ctrl, 4 Alt.
int VbShift(Qt::KeyboardModifiers modifiers);
// 1 left, 2 right, 4 middle, 0 any other.
int VbButton(Qt::MouseButton button);

struct VbKey
{
    int keyCode = 0;
    int shift = 0;
    int charCode = 0;
};

VbKey KeyOf(const QKeyEvent& event);

} // namespace gui
