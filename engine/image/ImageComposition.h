#pragma once
// Two small image operations for character verification and colour work:
// stacking two images into one new picture (the captured character image
// over its expected text, an error image over its error text), and
// repainting the pixels of a box of the colour planes that lie near a
// reference colour.

#include <array>
#include <cstdint>

#include "engine/image/CImage.h"

// The composed picture: three 8-bit channels owned by the image.
inline constexpr int kComposedImageFlags = IMAGE_OWNS_DATA | IMAGE_RGB | IMAGE_DEPTH_8U; // 273

// red, green, blue
using RgbColour = std::array<std::uint8_t, 3>;

// Replaces target by a white picture (max width + 2) x (upper height +
// lower height + 3) holding upper centred from row 1 and lower centred from
// row upper height + 2. An empty image counts as 0 x 0.
void ComposeImages(CImage& target, const CImage& upper, const CImage& lower);

// Copies source into target from the given row (held inside target),
// centred horizontally, cut to target's width - 1 and to the rows below
// row. A grey source fills all three channels with its level.
void CopyImageCentre(CImage& target, const CImage& source, int row);

// Euclidean distance of two colours, truncated.
int colour_distance(const RgbColour& a, const RgbColour& b);

// Repaints with replacement every pixel of [x1, x2) x [y1, y2) of the colour
// planes (vram, vram2, vram3) nearer than limit to reference; the box is cut
// to the image. The number repainted (0 without the three planes).
int recolour_box_pixels(int x1, int y1, int x2, int y2, const RgbColour& reference,
                        const RgbColour& replacement, int limit);
