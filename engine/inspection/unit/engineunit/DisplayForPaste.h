#pragma once
// The paste measures' and calibrations' drawing on the engine's display. The
// inspector threads draw through one object and beside the inspectors' tiles,
// so each operation holds the display's drawing lock; a colour set by one
// thread may still be taken by another's next line, as on the older display.

#include "engine/paste/PasteDisplay.h"

class CBaseDisplay;

class DisplayForPaste final : public PasteDisplay
{
public:
    explicit DisplayForPaste(CBaseDisplay& display) : display_(display) {}

    void SetColour(int index) override;
    void DrawPoint(int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawBox(int x1, int y1, int x2, int y2) override;
    void DrawHistogram(CHistogram& histogram, int x, int y) override;
    void Clear() override;
    void SetFontScale(int x, int y) override;
    void DrawText(int x, int y, const std::string& text) override;
    void Refresh() override;

private:
    CBaseDisplay& display_;
};
