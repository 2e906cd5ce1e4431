/*
 * Reads and writes single pixels, and fills, copies, adds and subtracts image regions. The region
 * operations check the buffers, clip the regions and then take either a quick path over whole rows
 * or a general path that goes through ReadChannel and WriteChannel for each value. With several
 * images, each region is walked from its own top-left corner over the smallest common size.
 * Results that do not fit the depth are clamped, not wrapped.
 */
#include "platform/ipl/PixelOps.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/ipl/Layout.h"

namespace kyv::ipl
{

using detail::ClippedRoi;
using detail::LayoutOf;
using detail::RunStart;

namespace
{

// Brings a 64-bit result into the range of the depth: for U8, 300 becomes 255 and -5 becomes 0;
// for U1 anything but 0 becomes 1.
std::int32_t Saturate(Depth depth, std::int64_t v)
{
    switch (depth)
    {
    case Depth::U1:
        return v != 0 ? 1 : 0;
    case Depth::U8:
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 255));
    case Depth::U16:
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 65535));
    case Depth::S32:
        break;
    }
    // S32 results are clamped too, so 2147483647 + 1 stays 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Load(Depth depth, const std::uint8_t* p)
{
    switch (depth)
    {
    case Depth::U8:
        return *p;
    case Depth::U16:
    {
        // memcpy because p need not be aligned for the type; reading through a cast pointer would
        // be undefined then.
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case Depth::S32:
    {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case Depth::U1:
        // Single bits have no address of their own; ReadChannel handles U1 before it gets here.
        break;
    }
    return 0;
}

void Store(Depth depth, std::uint8_t* p, std::int32_t value)
{
    switch (depth)
    {
    case Depth::U8:
        *p = static_cast<std::uint8_t>(value);
        return;
    case Depth::U16:
    {
        // The cast wraps instead of clamping, so value must already fit the depth. Callers
        // saturate first or pass a value read from an image of the same depth.
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(p, &v, sizeof v);
        return;
    }
    case Depth::S32:
        std::memcpy(p, &value, sizeof value);
        return;
    case Depth::U1:
        return;
    }
}

// Byte and bit of channel c of pixel (x, y) of a U1 image.
std::pair<std::uint8_t*, int> BitOf(const ImageHeader& image, int x, int y, int c)
{
    std::uint8_t* row = image.imageData + static_cast<std::ptrdiff_t>(y) * image.widthStep;
    std::int64_t index = x;
    if (image.dataOrder == DataOrder::Plane)
    {
        row += static_cast<std::ptrdiff_t>(c) * image.widthStep * image.height;
    }
    else
    {
        index = std::int64_t{x} * image.nChannels + c;
    }
    // The highest bit of a byte is the leftmost element. Index 10 lies in byte 1 at bit 7 - 2 = 5;
    // with 3 interleaved channels that is channel 1 of pixel 3.
    return {row + index / 8, 7 - static_cast<int>(index % 8)};
}

// Takes image coordinates, unlike RunStart, whose rows count from the top of the region. It needs
// a depth of whole bytes, since U1 has 0 bytes per channel.
std::uint8_t* ElementOf(const ImageHeader& image, int x, int y, int c)
{
    const int bpc = BytesPerChannel(image.depth);
    std::uint8_t* row = image.imageData + static_cast<std::ptrdiff_t>(y) * image.widthStep;
    if (image.dataOrder == DataOrder::Plane)
    {
        return row + static_cast<std::ptrdiff_t>(c) * image.widthStep * image.height +
               static_cast<std::ptrdiff_t>(x) * bpc;
    }
    return row + (static_cast<std::ptrdiff_t>(x) * image.nChannels + c) * bpc;
}

std::int32_t ReadChannel(const ImageHeader& image, int x, int y, int c)
{
    if (image.depth == Depth::U1)
    {
        const auto [byte, bit] = BitOf(image, x, y, c);
        return (*byte >> bit) & 1;
    }
    return Load(image.depth, ElementOf(image, x, y, c));
}

void WriteChannel(ImageHeader& image, int x, int y, int c, std::int32_t value)
{
    if (image.depth == Depth::U1)
    {
        // Changes one bit and writes the whole byte back, so the neighbours keep their values.
        // Threads must therefore not write U1 elements of the same byte at the same time.
        const auto [byte, bit] = BitOf(image, x, y, c);
        *byte = static_cast<std::uint8_t>(value ? (*byte | (1u << bit)) : (*byte & ~(1u << bit)));
        return;
    }
    Store(image.depth, ElementOf(image, x, y, c), value);
}

// Channels a region operation touches.
std::pair<int, int> ChannelRange(const ImageHeader& image, const Roi& roi)
{
    // A half-open range: coi 2 gives 1 to 2, which is channel 1 alone. The region must come from
    // ClippedRoi, which rules out a coi beyond the channels.
    if (roi.coi == 0)
    {
        return {0, image.nChannels};
    }
    return {roi.coi - 1, roi.coi};
}

bool SameKind(const ImageHeader& a, const ImageHeader& b)
{
    // The data order is left out on purpose of the callers: their general paths can mix Pixel and
    // Plane images.
    return a.depth == b.depth && a.nChannels == b.nChannels;
}

// dst = op(a, b) over the common region, saturated.
template <class Op>
Status Combine(const ImageHeader& a, const ImageHeader& b, ImageHeader& dst, Op op)
{
    if (!HasPixels(a) || !HasPixels(b) || !HasPixels(dst))
    {
        return Status::BadArgument;
    }
    if (!SameKind(a, b) || !SameKind(a, dst) || a.depth == Depth::U1)
    {
        return Status::Unsupported;
    }
    const Roi ra = ClippedRoi(a);
    const Roi rb = ClippedRoi(b);
    const Roi rd = ClippedRoi(dst);
    // If any region is empty, the loops do nothing and the result is still Ok.
    const int width = std::min({ra.width, rb.width, rd.width});
    const int height = std::min({ra.height, rb.height, rd.height});
    const auto [c0, c1] = ChannelRange(dst, rd);
    // Rows can be treated as plain byte runs only when all three images interleave their channels
    // and none selects a single one.
    const bool fast = a.depth == Depth::U8 && a.dataOrder == DataOrder::Pixel &&
                      b.dataOrder == DataOrder::Pixel && dst.dataOrder == DataOrder::Pixel &&
                      ra.coi == 0 && rb.coi == 0 && rd.coi == 0;
    for (int y = 0; y < height; ++y)
    {
        if (fast)
        {
            const std::uint8_t* pa = RunStart(a, ra, 0, y);
            const std::uint8_t* pb = RunStart(b, rb, 0, y);
            std::uint8_t* pd = RunStart(dst, rd, 0, y);
            const int n = width * a.nChannels;
            for (int i = 0; i < n; ++i)
            {
                // Sums and differences of two bytes lie between -255 and 510, so int is enough:
                // 200 + 100 is stored as 255, 50 - 80 as 0.
                pd[i] = static_cast<std::uint8_t>(std::clamp(op(int{pa[i]}, int{pb[i]}), 0, 255));
            }
            continue;
        }
        for (int x = 0; x < width; ++x)
        {
            for (int c = c0; c < c1; ++c)
            {
                // Widened to 64 bits so that adding two S32 values cannot overflow before Saturate
                // sees the result.
                const std::int64_t va = ReadChannel(a, ra.xOffset + x, ra.yOffset + y, c);
                const std::int64_t vb = ReadChannel(b, rb.xOffset + x, rb.yOffset + y, c);
                WriteChannel(dst, rd.xOffset + x, rd.yOffset + y, c,
                             Saturate(dst.depth, op(va, vb)));
            }
        }
    }
    return Status::Ok;
}

} // namespace

Status GetPixel(const ImageHeader& image, int x, int y, PixelValue& value)
{
    // Cleared first, so value holds zeros after a failure and in the entries beyond the image's
    // channels.
    value.fill(0);
    if (!HasPixels(image) || x < 0 || y < 0 || x >= image.width || y >= image.height)
    {
        return Status::BadArgument;
    }
    // Limits the loop to what both the image and value can hold. The coordinates refer to the
    // whole image; the region plays no part.
    const int channels = std::min<int>(image.nChannels, static_cast<int>(value.size()));
    for (int c = 0; c < channels; ++c)
    {
        value[c] = ReadChannel(image, x, y, c);
    }
    return Status::Ok;
}

Status PutPixel(ImageHeader& image, int x, int y, const PixelValue& value)
{
    if (!HasPixels(image) || x < 0 || y < 0 || x >= image.width || y >= image.height)
    {
        return Status::BadArgument;
    }
    const int channels = std::min<int>(image.nChannels, static_cast<int>(value.size()));
    for (int c = 0; c < channels; ++c)
    {
        // Each value is clamped to the depth, so writing 300 to a U8 image stores 255. Channels
        // beyond the size of value keep their content.
        WriteChannel(image, x, y, c, Saturate(image.depth, value[c]));
    }
    return Status::Ok;
}

Status Set(ImageHeader& image, std::int32_t value)
{
    if (!HasPixels(image))
    {
        return Status::BadArgument;
    }
    const Roi roi = ClippedRoi(image);
    // Clamped once here, because WriteChannel and the byte loops below store the value without a
    // range check.
    const std::int32_t v = Saturate(image.depth, value);
    if (image.depth == Depth::U8)
    {
        const auto layout = LayoutOf(image, roi);
        for (int p = 0; p < layout.planes; ++p)
        {
            for (int y = 0; y < roi.height; ++y)
            {
                std::uint8_t* run = RunStart(image, roi, p, y);
                // Step 1 means the run is contiguous and memset can fill it. Otherwise one
                // interleaved channel is chosen: with 3 channels, coi 2 and xOffset 0 this writes
                // bytes 1, 4, 7 and so on, leaving the others alone.
                if (layout.step == 1)
                {
                    std::memset(run, v, static_cast<std::size_t>(layout.elements));
                }
                else
                {
                    for (int i = 0; i < layout.elements; ++i)
                    {
                        run[static_cast<std::ptrdiff_t>(i) * layout.step] =
                            static_cast<std::uint8_t>(v);
                    }
                }
            }
        }
        return Status::Ok;
    }
    // The other depths go value by value, since memset can only repeat a single byte and U1
    // regions may start inside one.
    const auto [c0, c1] = ChannelRange(image, roi);
    for (int y = roi.yOffset; y < roi.yOffset + roi.height; ++y)
    {
        for (int x = roi.xOffset; x < roi.xOffset + roi.width; ++x)
        {
            for (int c = c0; c < c1; ++c)
            {
                WriteChannel(image, x, y, c, v);
            }
        }
    }
    return Status::Ok;
}

Status Copy(const ImageHeader& src, ImageHeader& dst)
{
    if (!HasPixels(src) || !HasPixels(dst))
    {
        return Status::BadArgument;
    }
    if (!SameKind(src, dst))
    {
        return Status::Unsupported;
    }
    const Roi rs = ClippedRoi(src);
    const Roi rd = ClippedRoi(dst);
    const int width = std::min(rs.width, rd.width);
    const int height = std::min(rs.height, rd.height);
    // Whole rows can be moved only when both images order their channels alike and take all of
    // them. U1 is left out because a region may begin in the middle of a byte.
    const bool rows =
        src.depth != Depth::U1 && src.dataOrder == dst.dataOrder && rs.coi == 0 && rd.coi == 0;
    if (rows)
    {
        // Only the common size matters here, since RunStart adds the offsets. For U16 with 3
        // channels and width 10 this gives 30 elements of 2 bytes, 60 bytes a row.
        const auto layout = LayoutOf(src, Roi{0, 0, 0, width, height});
        const auto bytes = static_cast<std::size_t>(layout.elements) * layout.bytesPerElement;
        for (int p = 0; p < layout.planes; ++p)
        {
            for (int y = 0; y < height; ++y)
            {
                // memmove because the two rows may overlap when both headers point into the same
                // buffer.
                std::memmove(RunStart(dst, rd, p, y), RunStart(src, rs, p, y), bytes);
            }
        }
        return Status::Ok;
    }
    const auto [c0, c1] = ChannelRange(dst, rd);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            for (int c = c0; c < c1; ++c)
            {
                // A channel chosen in the source feeds each channel written in the destination:
                // source coi 2 with destination coi 0 copies channel 1 into all of them.
                const int sc = rs.coi == 0 ? c : rs.coi - 1;
                // No clamping is needed, because SameKind has made sure that both depths are
                // equal.
                WriteChannel(dst, rd.xOffset + x, rd.yOffset + y, c,
                             ReadChannel(src, rs.xOffset + x, rs.yOffset + y, sc));
            }
        }
    }
    return Status::Ok;
}

Status Add(const ImageHeader& a, const ImageHeader& b, ImageHeader& dst)
{
    // The lambda is generic because Combine calls it with int on the quick path and with 64-bit
    // values on the general one.
    return Combine(a, b, dst, [](auto x, auto y) { return x + y; });
}

Status Subtract(const ImageHeader& a, const ImageHeader& b, ImageHeader& dst)
{
    // The order matters: b is taken from a. Negative results become 0 for U8 and U16, while S32
    // keeps the sign.
    return Combine(a, b, dst, [](auto x, auto y) { return x - y; });
}

} // namespace kyv::ipl
