/*
 * Clears the display, draws the first line and, if asked, the instructions, then refreshes once
 * after all the drawing.
 */
#include "engine/cominterfaces/inspect/ReinspectionScreen.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/ScreenText.h"

void show_reinspection_screen(CBaseDisplay& display, const std::string& firstLine, int x,
                              bool withInstructions)
{
    display.Clear();
    set_font_scale(1, 1);
    display.SetColour(1);
    display.DrawText(x, 200, firstLine.c_str());
    if (withInstructions)
    {
        set_font_scale(1, 1);
        // The lines continue the 30-step spacing from the first line at 200; a further instruction
        // would go at 320.
        const struct
        {
            int y;
            const char* text;
        } lines[] = {{230, "To Reinspect:"},
                     {260, "1. Right Click Ref.Des."},
                     {290, "2. Select \"Inspect\"."}};
        for (const auto& line : lines)
        {
            display.SetColour(6);
            display.DrawText(x, line.y, line.text);
        }
    }
    display.Refresh();
}
