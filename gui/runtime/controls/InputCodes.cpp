/*
 * Turns Qt key and mouse events into the numeric codes the window code works with. KeyOf gathers
 * three independent answers for one key press: which key it was, which modifiers were down, and
 * which character it typed. Either code is 0 when it has no equivalent, so a key can have a key
 * code without a character, as the arrows do.
 */
#include "gui/runtime/controls/InputCodes.h"

#include <QKeyEvent>

namespace gui
{

namespace
{

int KeyCodeOf(int key)
{
    // Qt numbers these keys by their Latin-1 capitals and digits, so A is already 65.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // the same codes
    // Both ranges run without gaps: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    switch (key)
    {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Menu:
        return 93;
    case Qt::Key_Minus:
        return 189;
    default:
        return 0;
    }
}

int CharCodeOf(const QKeyEvent& event)
{
    switch (event.key())
    {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    const QString text = event.text();
    // Control characters are dropped here: Ctrl+A arrives as the text U+0001 and gives 0.
    if (text.size() != 1 || text[0].unicode() > 0xFF || text[0].unicode() < 0x20)
        return 0;
    return text[0].unicode();
}

} // namespace

int VbShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

int VbButton(Qt::MouseButton button)
{
    switch (button)
    {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

VbKey KeyOf(const QKeyEvent& event)
{
    // The numeric keypad's digits have codes of their own (96-105).
    const int key = event.key();
    // The modifier alone is not enough, since other keypad keys such as Enter carry it too; keypad
    // 7 gives 96 + 7 = 103.
    const bool keypadDigit =
        (event.modifiers() & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9;
    return {keypadDigit ? 96 + (key - Qt::Key_0) : KeyCodeOf(key), VbShift(event.modifiers()),
            CharCodeOf(event)};
}

} // namespace gui
