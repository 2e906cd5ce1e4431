/*
 * Tries the tool window's own owner first by a checked cast, and asks the installed window link
 * only when that cast gives nothing.
 */
#include "gui/engineer/window/EngineerOwner.h"

#include "gui/engineer/window/frmEngineer.h"
#include "gui/startup/links/LaterWindows.h"

namespace gui
{

frmEngineer* EngineerWindowFor(const QWidget* owner)
{
    if (auto* engineer = dynamic_cast<frmEngineer*>(const_cast<QWidget*>(owner)))
        return engineer;
    EngineerWindowLink* link = SeamOf<EngineerWindowLink>().Find();
    return link ? dynamic_cast<frmEngineer*>(&link->Window()) : nullptr;
}

} // namespace gui
