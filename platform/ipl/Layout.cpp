/*
 * Translates a header and its region into addresses and counts for pixel loops. A loop first clips
 * the region with ClippedRoi, takes the run counts from LayoutOf, then asks RunStart for the
 * address of each row. PlaneOf instead describes whole channel sets and ignores the region.
 * ReadableSource protects operations whose source and destination share memory.
 */
#include "platform/ipl/Layout.h"

#include <algorithm>

namespace kyv::ipl::detail
{

Roi ClippedRoi(const ImageHeader& image)
{
    Roi roi = EffectiveRoi(image);
    // The end is clamped to no less than the start, so sizes never turn negative. In an image 100
    // wide, offset -10 with width 30 becomes 0 to 20, and offset 120 becomes an empty region at
    // 100. Image sizes must not be negative, because std::clamp needs ordered bounds.
    const int x0 = std::clamp(roi.xOffset, 0, image.width);
    const int y0 = std::clamp(roi.yOffset, 0, image.height);
    const int x1 = std::clamp(roi.xOffset + std::max(roi.width, 0), x0, image.width);
    const int y1 = std::clamp(roi.yOffset + std::max(roi.height, 0), y0, image.height);
    roi.xOffset = x0;
    roi.yOffset = y0;
    roi.width = x1 - x0;
    roi.height = y1 - y0;
    // An unknown channel falls back to all channels, which keeps coi - 1 a valid index in
    // RunStart.
    if (roi.coi < 0 || roi.coi > image.nChannels)
    {
        roi.coi = 0;
    }
    return roi;
}

RunLayout LayoutOf(const ImageHeader& image, const Roi& roi)
{
    RunLayout layout;
    layout.bytesPerElement = BytesPerChannel(image.depth);
    if (image.dataOrder == DataOrder::Plane)
    {
        layout.planes = roi.coi == 0 ? image.nChannels : 1;
        layout.elements = roi.width;
        return layout;
    }
    // For a region 10 wide in a 3-channel interleaved image, coi 0 gives 30 elements with step 1,
    // and coi 2 gives 10 elements with step 3.
    if (roi.coi == 0)
    {
        layout.elements = roi.width * image.nChannels;
    }
    else
    {
        layout.elements = roi.width;
        layout.step = image.nChannels;
    }
    return layout;
}

std::uint8_t* RunStart(const ImageHeader& image, const Roi& roi, int plane, int row)
{
    const int bpc = BytesPerChannel(image.depth);
    std::uint8_t* rowStart =
        image.imageData + static_cast<std::ptrdiff_t>(roi.yOffset + row) * image.widthStep;
    if (image.dataOrder == DataOrder::Plane)
    {
        // A chosen channel overrides the plane argument.
        const int channel = roi.coi == 0 ? plane : roi.coi - 1;
        return rowStart + static_cast<std::ptrdiff_t>(channel) * image.widthStep * image.height +
               static_cast<std::ptrdiff_t>(roi.xOffset) * bpc;
    }
    // With 3 U8 channels, xOffset 10 and coi 2, the run starts at byte 10 * 3 + 1 = 31 of the row.
    const int first = roi.coi == 0 ? 0 : roi.coi - 1;
    return rowStart + (static_cast<std::ptrdiff_t>(roi.xOffset) * image.nChannels + first) * bpc;
}

int PlaneCount(const ImageHeader& image)
{
    return image.dataOrder == DataOrder::Plane ? image.nChannels : 1;
}

Plane8 PlaneOf(const ImageHeader& image, int plane)
{
    Plane8 p;
    p.step = image.widthStep;
    p.width = image.width;
    p.height = image.height;
    if (image.dataOrder == DataOrder::Plane)
    {
        p.data =
            image.imageData + static_cast<std::ptrdiff_t>(plane) * image.widthStep * image.height;
        p.cn = 1;
    }
    else
    {
        p.data = image.imageData;
        p.cn = image.nChannels;
    }
    return p;
}

bool Overlap(const ImageHeader& a, const ImageHeader& b)
{
    if (!a.imageData || !b.imageData)
    {
        return false;
    }
    // Compares integers because ordering pointers into unrelated buffers is unspecified. The
    // ranges are half-open, so buffers that merely touch do not overlap. Whole buffers count, not
    // regions.
    const auto a0 = reinterpret_cast<std::uintptr_t>(a.imageData);
    const auto a1 = a0 + static_cast<std::uintptr_t>(a.imageSize);
    const auto b0 = reinterpret_cast<std::uintptr_t>(b.imageData);
    const auto b1 = b0 + static_cast<std::uintptr_t>(b.imageSize);
    return a0 < b1 && b0 < a1;
}

const ImageHeader* ReadableSource(const ImageHeader& src, const ImageHeader& dst,
                                  std::unique_ptr<ImageHeader>& copy)
{
    if (!Overlap(src, dst))
    {
        return &src;
    }
    // The caller must keep copy alive as long as it uses the returned pointer.
    copy = CloneImage(src);
    return copy.get();
}

} // namespace kyv::ipl::detail
