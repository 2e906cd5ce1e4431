/*
 * Converts a Qt key press to a key code and shift state and notes whether ProcessKeyDown set both
 * to 0.
 */
#include "KeyPreview.h"

#include "gui/runtime/controls/InputCodes.h"
#include "gui/startup/stage/KeyHandling.h"

#include <QKeyEvent>

namespace guitest
{

void KeyPreview::keyPressEvent(QKeyEvent* event)
{
    const gui::VbKey key = gui::KeyOf(*event);
    int code = key.keyCode;
    int shift = key.shift;
    gui::General::ProcessKeyDown(code, shift);
    swallowed = code == 0 && shift == 0;
}

} // namespace guitest
