#pragma once
// CColourDisplay: keeps a 24-bit blue-green-red buffer (rows top to bottom)
// built from three 8-bit planes; overlay colours are drawn from an eight-entry
// colour table.

#include "engine/image/display/BaseDisplay.h"

#include <array>

class CColourDisplay : public CBaseDisplay
{
public:
    CColourDisplay(int width, int height, int viewportWidth, int viewportHeight,
                   std::int32_t window, unsigned char* imageBuffer, int colourMode);

    int Clear() override;
    // Planes to buffer: (blue, green, red) for every pixel; 0 without planes.
    int UpdateAll() override;
    int UpdateRect(int x0, int y0, int x1, int y1) override;
    int PutGreyRect(int x0, int y0, int x1, int y1, const unsigned char* grey) override;
    int PutPixelRGB(int x, int y, int red, int green, int blue) override;
    // The buffer is this display's own: ignored.
    int SetImageBuffer(unsigned char* buffer) override;

    // Stores the planes and writes the debug file "/tmp/display.txt" (an
    // engine path, so under the engine's drives).
    void SetPlanes(unsigned char* red, unsigned char* green, unsigned char* blue);
    // A grey plane into all three bytes of every pixel.
    void ShowGrey(const unsigned char* grey);

    // The (blue, green, red) bytes of a colour index: the table for 0-7,
    // the grey of the index itself beyond.
    std::array<unsigned char, 3> ColourBytes(int index) const;

protected:
    void PlotPixel(int x, int y) override;
    void FillPixel(int x, int y, int colour) override;

private:
    void WritePixel(int x, int y, const std::array<unsigned char, 3>& bgr);
    void PlanesToBuffer(int x0, int y0, int x1, int y1);

    unsigned char* m_red = nullptr;
    unsigned char* m_green = nullptr;
    unsigned char* m_blue = nullptr;
};
