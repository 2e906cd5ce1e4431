#pragma once
// One panel's stored transform between CAD and table positions. The board
// description carries one per panel (Panel::Geometry); the panel geometry
// code and the COM layer exchange it in this field order.

struct panel_transform
{
    double x_scale = 0.0;
    double y_scale = 0.0;
    double radial_scale = 0.0;
    double rotation = 0.0;
    double skew = 0.0;
    int x_offset = 0;
    int y_offset = 0;
    int reference_x = 0;
    int reference_y = 0;
    int scale_mode = 0;
};
