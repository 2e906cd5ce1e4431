/*
 * Blanks the engine's display and then refreshes it, answering false when the global info or its
 * display is missing.
 */
#include "engine/cominterfaces/kt4/GuiDisplayForOverlay.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"

bool GuiDisplayForOverlay::Clear()
{
    CGlobalInfo* info = TheGlobalInfo();
    CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr;
    if (display == nullptr)
        return false;
    display->Clear();
    display->Refresh();
    return true;
}
