#pragma once
// The board map: a schematic drawing of the loaded board's views, rows,
// fiducials and blocks on the display, with the mapping between board
// microns and display pixels. Drawing needs the display link; without it the
// drawing operations return -1.

struct BoardMapFrame
{
    int x0, y0, x1, y1; // board extent (microns)
    int width, height;  // display size (pixels)
    bool rotated;
};

// The mappings on an explicit frame (truncating integer arithmetic).
void board_to_map_in(const BoardMapFrame& f, int x, int y, int* mx, int* my);
void map_to_board_in(const BoardMapFrame& f, int mx, int my, int* x, int* y);

int board_to_map(int x, int y, int* mx, int* my);
int map_to_board(int mx, int my, int* x, int* y);

int board_map_colour_index(char code);
void set_board_map_colour(char code);
int put_box(int x1, int y1, int x2, int y2, int fill);
int put_ellipse(int x1, int y1, int x2, int y2);
int put_line(int x1, int y1, int x2, int y2);
int draw_row_box(const char* type, const int* box, int fill);
int draw_fiducials(int highlight);
int draw_rows(int mode, int colour);
int show_board_summary(int mode, int highlight);
int refresh_board_display(int mode);
int board_map_clip_errors();
