#pragma once
// Internal: how the pixels of a header are laid out, for the layer's own
// loops. A "run" is one row of one channel set inside the region: count
// elements, each step elements apart (step > 1 only when one channel of an
// interleaved image is chosen).

#include <cstdint>
#include <memory>

#include "platform/ipl/ImageHeader.h"

namespace kyv::ipl::detail
{

// The region clipped to the image; width or height 0 when nothing is left.
Roi ClippedRoi(const ImageHeader& image);

struct RunLayout
{
    int planes = 1;   // channel sets to walk (channels for Plane order)
    int elements = 0; // elements per run
    int step = 1;     // elements between neighbours of a run
    int bytesPerElement = 1;
};

// Layout of the runs of the region roi (already clipped) of image.
RunLayout LayoutOf(const ImageHeader& image, const Roi& roi);

// First byte of the run of plane p, region row r.
std::uint8_t* RunStart(const ImageHeader& image, const Roi& roi, int plane, int row);

// One 8-bit channel set, interleaved cn channels, as the filters see it.
struct Plane8
{
    std::uint8_t* data = nullptr; // top-left pixel of the image (not the region)
    int step = 0;                 // bytes per row
    int width = 0;
    int height = 0;
    int cn = 1;
};

// The channel sets of an 8-bit image: one for Pixel order, one per channel
// for Plane order.
int PlaneCount(const ImageHeader& image);
Plane8 PlaneOf(const ImageHeader& image, int plane);

// True when the two headers share any pixel byte.
bool Overlap(const ImageHeader& a, const ImageHeader& b);

// The pixels an operation from src into dst reads: src itself or, when the
// two share pixels, a private copy of src kept in copy. Null when that copy
// cannot be made.
const ImageHeader* ReadableSource(const ImageHeader& src, const ImageHeader& dst,
                                  std::unique_ptr<ImageHeader>& copy);

} // namespace kyv::ipl::detail
