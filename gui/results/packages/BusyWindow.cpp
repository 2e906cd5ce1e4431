/*
 * Sets the busy pointer on a window and, after engine work, clears the display's pointer and the
 * engineering progress bar. Each of these two is skipped on its own when its link or window is not
 * found.
 */
#include "gui/results/packages/BusyWindow.h"

#include "gui/engineer/window/EngineerOwner.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/startup/links/LaterWindows.h"

#include <QWidget>

namespace gui
{

void SetBusyPointer(QWidget& window, bool busy)
{
    if (busy)
        window.setCursor(Qt::BusyCursor);
    else
        window.unsetCursor();
}

void ResetEngineerProgress(const QWidget* owner)
{
    if (EngineerDisplayLink* display = SeamOf<EngineerDisplayLink>().Find())
        display->picMainDisplay().unsetCursor();
    if (frmEngineer* engineer = EngineerWindowFor(owner))
        engineer->SetProgress(0, 0);
}

} // namespace gui
