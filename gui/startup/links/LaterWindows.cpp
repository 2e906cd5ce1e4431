#include "gui/startup/links/LaterWindows.h"

namespace gui
{

// Creates the one shared LaterWindows on the first call and returns that same object afterwards.
LaterWindows& Later()
{
    static LaterWindows windows;
    return windows;
}

} // namespace gui
