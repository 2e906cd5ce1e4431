#pragma once
// The tool windows that take points from the engineering window's main
// display while they are loaded: the colour tools (a press picks the colour
// at a point), the reference-designator insertion window (the band's
// corners in display pixels, which the engine's insertion converts), the
// training assistant (the finished band) and the threshold preference page
// (the threshold at a press). Each window installs its link from its load
// to its unload; an empty seam is the window not loaded, and the display
// then goes on without it.

#include "gui/startup/links/LaterWindows.h"

#include <QString>

namespace gui
{

class DrawBox;

class ColourPickLink
{
public:
    virtual ~ColourPickLink() = default;
    virtual void SetXYPositions(short x, short y) = 0;
};

class RefDesInsertLink
{
public:
    virtual ~RefDesInsertLink() = default;
    virtual void SetXYDown(int x, int y) = 0;
    virtual void SetXYUp(int x, int y) = 0;
};

class BandingLink
{
public:
    virtual ~BandingLink() = default;
    // Hides the band and lists the device types found in it.
    virtual void HandleBanding(DrawBox& band) = 0;
};

class ThresholdReadoutLink
{
public:
    virtual ~ThresholdReadoutLink() = default;
    // The page's lblThresholdValue.
    virtual void ShowThresholdText(const QString& text) = 0;
};

// Opening the colour tools and the insertion window from the engineering
// window's tools, modeless over it and at most once each; installed by the
// training feature for the program's life. Without one the tool is traced
// and nothing opens.
class ColourToolOpenLink : public LaterWindowLink
{
};
class RefDesInsertOpenLink : public LaterWindowLink
{
};

} // namespace gui
