#pragma once
// The orientation (polarity) check by brightness: after a component's
// algorithm the dispatch compares a reference spot of the part with one or
// three other spots, as the type's orientation records (pages) place them.
// When no page accepts the part its skew becomes 180 degrees, which the
// classification reports as a polarity error. Runs on the scan thread; the
// last measures are also read by bus requests (their own lock).

#include <array>
#include <functional>
#include <string>

// The five words the bus reads: the four spot measures m0-m3 of the last
// check (0 beyond the spots used) and its margin (m0 minus the extreme of
// the others). The free-floating polarity decision writes its own record
// here (reference, three rotated values, difference).
using OrientationMeasures = std::array<int, 5>;
void get_orientation_measures(int out[5]);
void set_orientation_measures(const int in[5]);
OrientationMeasures orientation_measures();

// b for mode 1, a + b for 2, |a - b| for 3, a for any other.
int combine_two_measures(int a, int b, int mode);

// The 256-bin histogram of the box (x - hx, y - hy)-(x + hx, y + hy), its
// top-left corner held inside [0, XS - 10] x [0, YS - 10] and its
// bottom-right inside the image; outlined in the colour unless the display
// speed leaves drawing out. The pixels counted.
int hist_box_centred(int x, int y, int hx, int hy, int* histogram, int colour);

// One spot's value: modes 0-3 the box histogram's mean (sigma its standard
// deviation); mode 4 and above an edge contrast of a bar across the spot
// (even modes a bright bar, odd a dark one), horizontally and vertically,
// a tenth of the summed slopes (sigma not set).
void spot_measure(int x, int y, int hx, int hy, int* value, int* sigma, int colour, int mode);

// 1 checked (passed or failed), 0 the page's mode is above 9 (no check),
// -1 the type has no readable page. A failed check sets *skew to
// 180 x skew precision.
int check_orientation(int cx, int cy, const std::string& type, int ori, int* skew);

// The dispatch's entry: unless the type's first page has its value 12 set,
// the centre first follows the measured offsets (whole pixels: across,
// first end, second end); then check_orientation.
int check_ofs_orientation(const std::string& type, int ori, int cx, int cy, int hOfs, int tOfs,
                          int bOfs, int* skew, int dsp);

// The colour plane a page or a polarity box measures in (0 the grey image,
// 1-3 the colour planes) is made current by the result drawing's plane
// switching; the engine program points these at it. Without them every
// spot is measured in the current image.
struct PolarityPlanes
{
    std::function<void(int plane)> select;
    std::function<void()> restoreGrey;
};
PolarityPlanes& polarity_planes();
void select_polarity_plane(int plane);
void restore_polarity_grey_plane();
