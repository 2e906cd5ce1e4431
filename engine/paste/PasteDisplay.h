#pragma once
// What the paste measures draw on the engine display: overlay colour, points,
// lines and box outlines in display pixels, and a deposit's grey histogram.
// The engine display object implements it; a measure draws only while its
// location image is shown.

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
};
