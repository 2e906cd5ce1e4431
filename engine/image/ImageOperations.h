#pragma once
// Operations on a CImage, in place or measuring it: filters, fill, line,
// isodata threshold, dark-gap filling in height images, border clearing,
// robust grey levels, contrast stretch, text rendering, and the engine's pi.
// In height images grey levels below 10 hold no height and 9 fills empty
// pixels.

#include <string>

#include "engine/image/CImage.h"

void blur_image_3x3(CImage& image);
void median_filter_image(CImage& image, int maskWidth, int maskHeight, int passes);
// axis: 0 about the horizontal axis, 1 about the vertical axis, -1 both.
void mirror_image(CImage& image, int axis);
// mode 0 nearest neighbour, 1 linear, any other cubic.
void rotate_image(CImage& image, int centreX, int centreY, double angle, int mode);
// interpolation: 0 nearest, 1 linear, 2 cubic, 3 area average. Returns 0;
// -1 (image unchanged) for factors below 1 or an unknown interpolation.
int decimate_image(CImage& image, int xFactor, int yFactor, int interpolation);
void fill_image_value(const CImage::Pixel& value, CImage& image);
void draw_image_line(int x0, int y0, int x1, int y1, const CImage::Pixel& value, CImage& image);
void clear_roi_border(CImage& image);

int isodata_threshold(CImage& image, int low, int high, int minimumSeparation);

// Dark runs (below 10) along columns / rows of the region are filled by a
// straight line between their edge pixels when short enough and when the
// height step across them (microns) passes the test. The grey-to-height
// factor comes from the installed calibration source (nothing is filled
// without one) or is given.
void fill_dark_gaps_vertical(CImage& image, int maxLength, double maxHeightStep, bool withinStep);
void fill_dark_gaps_vertical(CImage& image, int maxLength, double maxHeightStep, bool withinStep,
                             double greyToHeight);
void fill_dark_gaps_horizontal(CImage& image, int maxLength, double maxHeightStep);
void fill_dark_gaps_horizontal(CImage& image, int maxLength, double maxHeightStep,
                               double greyToHeight);

double robust_dark_level(double brightToDrop, CImage& image, bool invert, bool* mostlyDark);
double percentile_level(CImage& image, bool invert, int levels);
double stretch_image_contrast(CImage& image, double level, int gain);

// Replaces image by text rendered black on white in bold "Courier New"
// (drawn with a font of the same metrics) of the given character height.
void RenderText(CImage& image, const std::string& text, int height);

void init_pi();
double get_pi();
