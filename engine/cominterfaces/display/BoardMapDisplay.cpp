/*
 * Passes drawing calls in display pixels on to whichever display the source function returns at
 * that moment. No display is kept between calls, so one that appears or is replaced later is
 * picked up by the next call. Without one, the sizes read 0 and the drawing is dropped. Only
 * filled rectangles and ellipses have their coordinates converted on the way.
 */
#include "engine/cominterfaces/display/BoardMapDisplay.h"

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"

#include <algorithm>

BoardMapDisplay::BoardMapDisplay(DisplaySource source) : source_(source) {}

bool BoardMapDisplay::Available() const
{
    return source_() != nullptr;
}

int BoardMapDisplay::Width() const
{
    const CBaseDisplay* display = source_();
    return display != nullptr ? display->Width() : 0;
}

int BoardMapDisplay::Height() const
{
    const CBaseDisplay* display = source_();
    return display != nullptr ? display->Height() : 0;
}

void BoardMapDisplay::Clear()
{
    if (CBaseDisplay* display = source_())
        display->Clear();
}

void BoardMapDisplay::SetColour(int colourIndex)
{
    if (CBaseDisplay* display = source_())
        display->SetColour(colourIndex);
}

void BoardMapDisplay::DrawRectangle(int x1, int y1, int x2, int y2, bool filled)
{
    CBaseDisplay* display = source_();
    if (display == nullptr)
        return;
    // An outline keeps its corners as given. The fill below sorts them and adds 1 to the larger
    // ones: (10, 20) and (4, 8) become 4, 8, 11, 21.
    if (!filled)
    {
        display->DrawBox(x1, y1, x2, y2);
        return;
    }
    // The fill covers the corners given, both included.
    display->FillRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1,
                      std::max(y1, y2) + 1, display->GetColour());
}

void BoardMapDisplay::DrawEllipse(int x1, int y1, int x2, int y2)
{
    // The display's ellipse is given by its centre and half axes.
    const auto middle = [](int a, int b)
    { return static_cast<int>((static_cast<long long>(a) + b) / 2); };
    // Both helpers calculate in long long, so that corners far apart cannot overflow an int. The
    // division drops the remainder: 10 and 15 give centre 12 and half axis 2.
    const auto half = [](int a, int b)
    { return static_cast<int>((std::max<long long>(a, b) - std::min<long long>(a, b)) / 2); };
    if (CBaseDisplay* display = source_())
        display->DrawEllipse(middle(x1, x2), middle(y1, y2), half(x1, x2), half(y1, y2));
}

void BoardMapDisplay::DrawLine(int x1, int y1, int x2, int y2)
{
    if (CBaseDisplay* display = source_())
        display->DrawLine(x1, y1, x2, y2);
}

void BoardMapDisplay::DrawPoint(int x, int y)
{
    if (CBaseDisplay* display = source_())
        display->DrawPoint(x, y);
}

void BoardMapDisplay::DrawText(int x, int y, const std::string& text)
{
    if (CBaseDisplay* display = source_())
        display->DrawText(x, y, text.c_str());
}

void BoardMapDisplay::Refresh()
{
    if (CBaseDisplay* display = source_())
        display->Refresh();
}

// Null both before the global info exists and while it has no display. The signature fits
// DisplaySource, so the function can be given to a BoardMapDisplay.
CBaseDisplay* EngineShownDisplay()
{
    CGlobalInfo* info = TheGlobalInfo();
    return info != nullptr ? info->GetDisplay() : nullptr;
}
