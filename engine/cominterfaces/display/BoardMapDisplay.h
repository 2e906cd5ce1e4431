#pragma once
// The board map's drawing surface: the display the GUI shows. The older
// board drawings (the wind chart, the board summary, the process graphs)
// draw through it in display pixels with the display's overlay colours.

#include "engine/board/links/DisplayLink.h"

class CBaseDisplay;

class BoardMapDisplay final : public DisplayLink
{
public:
    // The display to draw on, asked at every call (none: nothing is drawn).
    using DisplaySource = CBaseDisplay* (*)();
    explicit BoardMapDisplay(DisplaySource source);

    bool Available() const override;
    int Width() const override;
    int Height() const override;
    void Clear() override;
    void SetColour(int colourIndex) override;
    void DrawRectangle(int x1, int y1, int x2, int y2, bool filled) override;
    void DrawEllipse(int x1, int y1, int x2, int y2) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawPoint(int x, int y) override;
    void DrawText(int x, int y, const std::string& text) override;
    void Refresh() override;

private:
    DisplaySource source_;
};

// The engine's shown display (none before the frame has made it).
CBaseDisplay* EngineShownDisplay();
