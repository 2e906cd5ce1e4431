/*
 * Puts General::JogXYTable behind the TableJogLink interface, copying its result into a ViewShift.
 */
#include "gui/startup/stage/TableJogSeam.h"

#include "gui/dialogs/links/TableJog.h"
#include "gui/startup/stage/DisplayHelpers.h"

namespace gui
{

namespace
{

class DraggingTableJog final : public TableJogLink
{
public:
    ViewShift JogXYTable(int x, int y) override
    {
        const General::PanResult pan = General::JogXYTable(x, y, true);
        return {pan.dx, pan.dy, pan.direction};
    }
};

} // namespace

SeamInstallation InstallTableJog()
{
    // Static, because the seam keeps using this object after the function has returned.
    static DraggingTableJog jog;
    return SeamOf<TableJogLink>().Install(jog);
}

} // namespace gui
