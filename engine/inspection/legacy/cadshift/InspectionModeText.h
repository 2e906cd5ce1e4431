#pragma once
// Small entries of the scan module: the inspection mode and its text, the
// extent of the inspection boxes seen, and the image-saving settings.

#include <string>

// The inspection mode index: 0 and 1 "2D ONLY", 2 "2D + 3D", 3 "3D ONLY".
int get_inspection_2d3d_mode();
// The mode's text with "  Every %2d" when the every-N value is 2 or more,
// while the text is shown; else empty.
void get_inspection_mode_text(std::string* text);
struct InspectionModeDisplay
{
    int everyN = 1;
    bool shown = false;
};
InspectionModeDisplay& inspection_mode_display();

// The current row's box (rows 0-128) and the overall extent of the boxes.
void record_box_extent(int x1, int y1, int x2, int y2);
struct BoxExtent
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool any = false;
};
BoxExtent recorded_box_extent();
// Forgets the boxes recorded (tests).
void reset_box_extent();

// The image-saving settings of the component images.
void set_save_settings(int mode, const std::string& typeFilter, const std::string& nameFilter,
                       int count, int saveCount);
