#pragma once
// Local fiducials: four marks at the corners of a rectangle of known size
// around a component's expected centre. Each mark is searched in its own
// window of the current camera image; the crossing of the rectangle's
// diagonals is the local fiducial's centre, which the component algorithms
// read. The rectangle's size comes from the board's fiducial file.

// Locates the four marks around the expected centre (microns in the current
// image) and the centre. Command -1 only draws the windows, -3 searches the
// marks without a centre. 1 when a centre was found, 0 otherwise.
int do_local_fids(int x, int y, int command);
// Searches one mark at (x, y) (microns): the four outputs of the fiducial
// search (found x and y in hundredths of a pixel, then two more). 0, or -1
// when the window leaves the image on the left or right, or cannot be made.
int do_1_local_fid(int x, int y, int* out1, int* out2, int* out3, int* out4, int command);
// The centre from the marks (0 upper left, 1 upper right, 2 lower left,
// 3 lower right): 1, or -1 when mark 3 is not right of mark 0, mark 1 not
// right of mark 2, or the diagonals are parallel (no centre is stored).
int intersect_local_fid_diagonals(const int xs[4], const int ys[4]);

// The located centre, hundredths of a camera pixel.
int get_local_fid_x();
int get_local_fid_y();

// The distance between the marks in x and in y (microns).
void set_local_fid_width(int microns);
void set_local_fid_height(int microns);
// For the fiducial file editor.
int* local_fid_width_ptr();
int* local_fid_height_ptr();

// The location-file mode of the older configuration: with it, a placement
// file whose name begins "loc_" puts one device in each view.
void set_loc_file_mode(int mode);
