// The display's history graphs of the last reports, drawn onto the shared
// display.

#include "engine/cominterfaces/display/CIDisplay.h"

#include "engine/cominterfaces/display/ReportGraphs.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"

namespace
{

// Null when the program's global information or its display does not exist; the three requests
// then draw nothing.
CBaseDisplay* GraphDisplay()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetDisplay() : nullptr;
}

} // namespace

// The second argument is ignored, and the answer is 0 whether or not anything was drawn.
int CIDisplay::DrawCompHistory(const std::string& RefDes, const std::string& /*GraphType*/)
{
    if (CBaseDisplay* display = GraphDisplay())
        DrawComponentHistory(*display, RefDes);
    return 0;
}

int CIDisplay::DrawStencilSkew()
{
    if (CBaseDisplay* display = GraphDisplay())
        DrawStencilSkewHistory(*display);
    return 0;
}

// The argument is handed on as a part number, despite its name.
int CIDisplay::DrawPartNumHistory(const std::string& RefDes)
{
    if (CBaseDisplay* display = GraphDisplay())
        DrawPartNumberHistory(*display, RefDes);
    return 0;
}
