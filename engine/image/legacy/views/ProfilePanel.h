#pragma once
// The operator's profile panel: smoothed horizontal and vertical grey
// profiles, their lag differences and box statistics at a point, drawn at
// the right edge of the viewport.

struct ProfilePanelSettings
{
    int lines = 3;   // lines averaged by the rulers
    int spacing = 1; // their spacing
    int delta = 1;   // lag of the difference profiles (0: none)
    int horizontalSmoothing = 0;
    int verticalSmoothing = 0;
};
ProfilePanelSettings& profile_panel_settings();
// Forgets the last point and panel (as at process start).
void reset_profile_panel();

// The panel at (x, y) when force is non-zero; the same point twice draws once.
void display_mip(int x, int y, int force);
// Bars of v / scale from the base row b = top + height / scale up, the mean
// as a label, the axis with its ticks; returns the row under the label.
int draw_profile_panel(const int* v, int n, int x, int top, int height, int scale,
                       const char* labelFormat, int tickStep, int offset);
void prompt_profile_settings();
