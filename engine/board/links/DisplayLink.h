#pragma once
// What the board map needs of the display (image subsystem): the display
// size and drawing in display pixels. Until the display installs its link
// nothing can be drawn: Available() is false and the board map reports it.

#include "engine/frame/links/LinkSlot.h"

#include <string>

struct DisplayLink
{
    virtual ~DisplayLink() = default;
    virtual bool Available() const { return false; }
    virtual int Width() const { return 0; }
    virtual int Height() const { return 0; }
    virtual void Clear() {}
    virtual void SetColour(int /*colourIndex*/) {}
    virtual void DrawRectangle(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, bool /*filled*/) {}
    virtual void DrawEllipse(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
    virtual void DrawLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
    virtual void DrawPoint(int /*x*/, int /*y*/) {}
    virtual void DrawText(int /*x*/, int /*y*/, const std::string& /*text*/) {}
    virtual void Refresh() {}
    // Display setting: boxes may be drawn filled.
    virtual bool FillEnabled() const { return false; }
    // Display setting: the board map is drawn rotated.
    virtual bool RotatedLayout() const { return false; }
};

DisplayLink& display_link();
LinkInstallation<DisplayLink> install_display_link(DisplayLink& link);
