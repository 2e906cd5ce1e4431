#pragma once
// Image operations of the per-location inspection on height images (grey 9
// and below hold no height): the residual rotation of odd angles, the
// dark-pixel fill and smoothing of display images, and the header that a
// saved location image carries in the last four pixels of its first row.

#include <optional>

class CImage;

// The angle that, added to the orientation (integer degrees, not a multiple
// of 90), gives a multiple of 90: remainders keep the orientation's sign;
// an orientation of 45 modulo 90 (positive) turns by -45 at 45 and 225
// modulo 360 and by +45 at 135 and 315; otherwise the nearer multiple of 90
// wins (-45 gives +45).
int ComputeResidualRotation(int orientation);

// Rotates the whole image by `angle` degrees about (centreX, centreY) (each
// + 0.5, truncated); pixels that no source covers take `fill`.
void rotate_location_image(CImage& image, double centreX, double centreY, double angle, int fill);

// Pixels at or below `level` take the value of a width x height median of
// the image; nothing for an image narrower or lower than the kernel.
void dark_fill_median(CImage& image, int level, int width, int height);
// Pixels below `level` become grey 9.
void mark_dark_pixels(CImage& image, int level);
// Dark fill with 5 x 5, 11 x 11 and 15 x 15 medians, dark pixels marked,
// then a blurSize x blurSize box blur anchored at blurSize / 2.
void smooth_location_image(CImage& image, int level, int blurSize);

// What the header of a location image holds.
struct LocationImageHeader
{
    int decimationFactor = 0; // 0: not decimated
    double maskLevel = 0.0;   // grey levels, two decimals
    double contrastGain = 1.0;
};

// Writes the header into row 0 (+10 encoding): column width-4 the factor,
// width-3 and width-2 the mask level's whole part and hundredths, width-1
// the gain. False (nothing written) for an image narrower than 4 pixels.
bool WriteLocationImageHeader(CImage& image, const LocationImageHeader& header);
// The stored decimation factor (pixel width-4 above 10, less 10); none
// otherwise or for an image narrower than 4 pixels.
std::optional<int> ReadStoredDecimationFactor(const CImage& image);
// The stored mask level (at least 0) and gain (1 when the pixel is not
// above 10); none for an image narrower than 4 pixels.
std::optional<LocationImageHeader> ReadLocationImageHeader(const CImage& image);
