#pragma once
// CDirectDisplay: draws straight into the 8-bit displayed image; a drawn
// pixel receives the colour index itself, which the grey palette's overlay
// entries 1-7 show as a colour.

#include "engine/image/display/BaseDisplay.h"

class CDirectDisplay : public CBaseDisplay
{
public:
    CDirectDisplay(int width, int height, int viewportWidth, int viewportHeight,
                   std::int32_t window, unsigned char* imageBuffer, int colourMode);

    // An 8-bit bitmap with overlay colours and the grey palette.
    int Initialise() override;
    int Clear() override;
    int PutGreyRect(int x0, int y0, int x1, int y1, const unsigned char* grey) override;
    // Writes the red value.
    int PutPixelRGB(int x, int y, int red, int green, int blue) override;

protected:
    void PlotPixel(int x, int y) override;
    void FillPixel(int x, int y, int colour) override;
    // White (7) is recorded as 255.
    int RecordedColour() const override;
};
