#include "engine/cominterfaces/display/DisplaySnap.h"

#include "Veskor/IDisplayOperations.h"
#include "engine/cominterfaces/display/CIDisplay.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/log/Log.h"

namespace kyv::cominterfaces
{

void ShowNewPicture(CControl* control)
{
    CInterfaceImplBase* object =
        control != nullptr ? control->GetInterface(kyv::comobject::IDisplayOperations::kPlace)
                           : nullptr;
    if (auto* display = dynamic_cast<CIDisplay*>(object))
    {
        display->Snap();
        return;
    }
    LogMessage("ShowNewPicture", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s",
               "no display object: no new picture");
}

} // namespace kyv::cominterfaces
