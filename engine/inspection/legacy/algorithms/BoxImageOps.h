#pragma once
// Image operations of the 2-D algorithms on a box: darkening, copies with
// long bright runs blanked, frames, bright-blob labelling with box merging,
// the local threshold image, erosion of a box, frame histograms and rows of
// boxes. Images are
// XS x YS bytes, rows image_pitch apart. Not re-entrant.

#include <vector>

struct BlobBox
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // inclusive
};

// Pixels of the inclusive box below thr, in the current image and the
// display, divided by 4. 1.
int darken_below_threshold(int x1, int y1, int x2, int y2, int thr);
// Rows y1 .. y2 - 1, columns x1 .. x2 - 1 to the same places of buffer.
void copy_box_to_buffer(const unsigned char* image, unsigned char* buffer, int x1, int y1, int x2,
                        int y2);
// The copy with runs of pixels >= thr longer than the run limits filled. 0.
int threshold_box_copy(const unsigned char* image, unsigned char* buffer, int x1, int y1, int x2,
                       int y2, int minRunH, int minRunV, int thr, int fill);
void blank_long_runs_h(const unsigned char* image, unsigned char* buffer, int x1, int y1, int x2,
                       int y2, int minRun, int thr, int fill);
void blank_long_runs_v(const unsigned char* image, unsigned char* buffer, int x1, int y1, int x2,
                       int y2, int minRun, int thr, int fill);
// The frame of the box (rows y1, y2 and columns x1, x2) set to value.
void fill_image_rows(unsigned char* image, int x1, int y1, int x2, int y2, int value);
// Boxes of the 8-connected runs of pixels >= thr inside the box's frame,
// labels (255 down) written at (x + dx, y + dy) of labels; the number of
// boxes, -1 when more than 254 labels were needed.
int label_bright_blobs(unsigned char* image, unsigned char* labels, int x1, int y1, int x2, int y2,
                       int dx, int dy, int thr, std::vector<BlobBox>& boxes);
void merge_box_extents(BlobBox& into, const BlobBox& other);
// Appends the box unless it lies inside a box already there; true when
// appended.
bool copy_box_record(std::vector<BlobBox>& boxes, const BlobBox& box);
// out(x + ox, y + oy) = the pixel where it is brighter than its local mean
// over (2 wx) x (rows within wy) and brighter than the box mean + margin,
// else 0.
void local_threshold_image(int x1, int y1, int x2, int y2, const unsigned char* image,
                           unsigned char* out, int ox, int oy, int wx, int wy, int margin);
// Erodes the box (x1, y1)-(x2, y2) of source into the same box of
// destination, iterations times (3 x 3 minimum; neighbours outside the box
// read from the images, the image's edge repeated), through image headers
// of image_pitch x YS over both. 0, or -1 for a box outside the image or
// headers that cannot be made.
int create_ipl_box_headers(unsigned char* destination, unsigned char* source, int x1, int y1,
                           int x2, int y2, int iterations);
// Mean and sigma of the box less the cross of the inner bands; the mean.
int hist_frame_region(int x1, int y1, int x2, int y2, int ix1, int iy1, int ix2, int iy2,
                      const unsigned char* image, int* mean, int* sigma);
// Mean of the means and sigmas of a row of count boxes; count <= 0 is
// reported and gives nothing.
void multi_box_mean(int x, int y, int w, int h, int step, int alongX, int count, int colour,
                    int* mean, int* sigma, int skip, int shear);
