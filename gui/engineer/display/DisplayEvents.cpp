// The mouse and drop events of frmEngineer's main display and of its text
// editor box, routed from the window's event filter to their handlers.

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/InputCodes.h"

#include <QDropEvent>
#include <QMouseEvent>

namespace gui
{

// The result follows the event filter's convention: true means the event is used up, false lets
// the widget handle it as usual. Drag and drop is taken from both widgets, mouse events from the
// display alone.
bool frmEngineer::DisplayMouseEvent(QObject* watched, QEvent& event)
{
    const bool onDisplay = watched == picMainDisplay_;
    // A scroll area's mouse and drop events arrive at its viewport, so comparing with the text box
    // itself would miss them.
    const bool onTextBox = watched == rtxTextDisplay->viewport();
    if (!onDisplay && !onTextBox)
        return false;
    switch (event.type())
    {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Qt's drag-enter and drag-move events derive from QDropEvent, so one cast serves both.
        // Unless the drag is accepted here, Qt delivers no drop.
        static_cast<QDropEvent&>(event).acceptProposedAction();
        return true;
    case QEvent::Drop:
    {
        auto& drop = static_cast<QDropEvent&>(event);
        drop.acceptProposedAction();
        const QMimeData* data = drop.mimeData();
        // Both targets share one handler; the name passed to Guarded tells them apart.
        Guarded(onDisplay ? "picMainDisplay_OLEDragDrop" : "rtxTextDisplay_OLEDragDrop",
                [this, data] { picMainDisplay_OLEDragDrop(data); });
        return true;
    }
    default:
        break;
    }
    // The text editor keeps its own mouse handling, such as placing the cursor and selecting text.
    if (!onDisplay)
        return false;
    // Lets just four mouse event types through, which is what makes the cast to QMouseEvent below
    // valid.
    switch (event.type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    auto& mouse = static_cast<QMouseEvent&>(event);
    const float x = static_cast<float>(mouse.position().x());
    const float y = static_cast<float>(mouse.position().y());
    const int button = VbButton(mouse.button());
    switch (event.type())
    {
    case QEvent::MouseButtonPress:
        Guarded("picMainDisplay_MouseDown",
                [this, button, x, y] { picMainDisplay_MouseDown(button, x, y); });
        break;
    case QEvent::MouseMove:
        Guarded("picMainDisplay_MouseMove", [this, x, y] { picMainDisplay_MouseMove(x, y); });
        break;
    case QEvent::MouseButtonRelease:
        Guarded("picMainDisplay_MouseUp",
                [this, button, x, y] { picMainDisplay_MouseUp(button, x, y); });
        break;
    // After the filter above, the double click is the one type left for this branch.
    default:
        Guarded("picMainDisplay_DblClick", [this] { picMainDisplay_DblClick(); });
        break;
    }
    return true;
}

} // namespace gui
