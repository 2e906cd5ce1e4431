/*
 * Looks up the display object at its interface place and has it take a plain or three-colour
 * picture, by the same methods that serve the display interface. Both entry points share one
 * lookup.
 */
#include "engine/cominterfaces/display/DisplaySnap.h"

#include "Veskor/IDisplayOperations.h"
#include "engine/cominterfaces/display/CIDisplay.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/log/Log.h"

namespace kyv::cominterfaces
{

namespace
{

CIDisplay* DisplayObject(CControl* control)
{
    CInterfaceImplBase* object =
        control != nullptr ? control->GetInterface(kyv::comobject::IDisplayOperations::kPlace)
                           : nullptr;
    // The cast of a null pointer gives null, so a null control, an empty place and an object of
    // another type all end in the same log line.
    auto* display = dynamic_cast<CIDisplay*>(object);
    if (display == nullptr)
        LogMessage("ShowNewPicture", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
                   "no display object: no new picture");
    return display;
}

} // namespace

void ShowNewPicture(CControl* control)
{
    if (CIDisplay* display = DisplayObject(control))
        display->Snap();
}

void ShowNewColourPicture(CControl* control)
{
    if (CIDisplay* display = DisplayObject(control))
        display->ThreeColourSnap();
}

} // namespace kyv::cominterfaces
