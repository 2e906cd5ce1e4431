#pragma once
// What the paste measures and calibrations draw on the engine display:
// overlay colour, points, lines and box outlines in display pixels, a
// deposit's grey histogram, and the calibrations' result screens (texts at a
// font scale on a cleared display). The engine display object implements it;
// a measure draws only while its location image is shown.

#include <string>

class CHistogram;

class PasteDisplay
{
public:
    // Overlay colour indexes.
    enum Colour : int
    {
        Black = 0,
        Red = 1,
        Green = 2,
        Blue = 3,
        Yellow = 4,
        Magenta = 5,
        Cyan = 6,
        White = 7,
    };

    virtual ~PasteDisplay() = default;
    virtual void SetColour(int index) = 0;
    virtual void DrawPoint(int x, int y) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawBox(int x1, int y1, int x2, int y2) = 0;
    // The histogram's plot with its top-left corner at (x, y), as
    // CHistogram::Draw makes it.
    virtual void DrawHistogram(CHistogram& histogram, int x, int y) = 0;
    virtual void Clear() = 0;
    virtual void SetFontScale(int x, int y) = 0;
    // The text with its top-left corner at (x, y), in the overlay colour.
    virtual void DrawText(int x, int y, const std::string& text) = 0;
    // Shows what was drawn since the last refresh.
    virtual void Refresh() = 0;
};
