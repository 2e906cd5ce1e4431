#pragma once
// What the shared dialogs reach of the start-up's display procedures: the
// table jog at the display's edge (General.JogXYTable), asked through its
// seam (gui/runtime/links/Seam.h). An empty seam: no jog, the view stays.

#include "gui/runtime/links/Seam.h"

namespace gui
{

class TableJogLink
{
public:
    virtual ~TableJogLink() = default;
    struct ViewShift
    {
        int dx = 0; // display pixels the view moved
        int dy = 0;
        int direction = -1;
    };
    // Jogs when (x, y) (view-port pixels) lies in the display's edge band
    // while the user drags; the view's shift, 0, 0 without a jog.
    virtual ViewShift JogXYTable(int x, int y) = 0;
};

} // namespace gui
