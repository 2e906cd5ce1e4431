/*
 * Builds image descriptions, gives them pixel memory and answers basic questions about them.
 * CreateImageHeader checks a spec and works out widthStep and imageSize, but the header it returns
 * has no pixels. AllocateImage then relies on imageSize for the buffer it attaches, so it has to
 * come second. CloneImage does the same for an existing header and copies the bytes. HasPixels is
 * the test to make before reading or writing through imageData.
 */
#include "platform/ipl/ImageHeader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace kyv::ipl
{

namespace
{

constexpr std::size_t kBufferAlignment = 64;

// Keeps at most four characters, so the fifth byte stays zero and the name is terminated: "GRAY"
// fills the field, a five-letter name loses its last letter.
void CopyName(char (&target)[5], std::string_view name)
{
    std::memset(target, 0, sizeof target);
    std::memcpy(target, name.data(), std::min<std::size_t>(name.size(), 4));
}

// An enum value can be cast from any number. Without this check an unknown depth would get 0 bytes
// per channel and a row size of 0.
bool ValidDepth(Depth depth)
{
    return depth == Depth::U1 || depth == Depth::U8 || depth == Depth::U16 || depth == Depth::S32;
}

// Bytes of one row (of one plane for Plane order) before alignment.
std::int64_t RowBytes(const HeaderSpec& spec)
{
    // 64-bit arithmetic, because width times channels can exceed an int. A U1 row of 10 pixels
    // with 3 channels has 30 bits, so (30 + 7) / 8 = 4 bytes.
    const std::int64_t perRow = spec.dataOrder == DataOrder::Pixel
                                    ? std::int64_t{spec.width} * spec.channels
                                    : std::int64_t{spec.width};
    if (spec.depth == Depth::U1)
    {
        return (perRow + 7) / 8;
    }
    return perRow * BytesPerChannel(spec.depth);
}

// Compares the offset with the room left instead of adding offset and width, which could overflow.
// With an image width of 100 and a region width of 30, xOffset may go up to 70. The caller has
// already checked that the image sizes are at least 1.
bool RoiInside(const Roi& roi, const HeaderSpec& spec)
{
    return roi.coi >= 0 && roi.coi <= spec.channels && roi.xOffset >= 0 && roi.yOffset >= 0 &&
           roi.width >= 1 && roi.height >= 1 && roi.xOffset <= spec.width - roi.width &&
           roi.yOffset <= spec.height - roi.height;
}

} // namespace

void FreeDeleter::operator()(std::uint8_t* p) const noexcept
{
    // The pixels come from std::aligned_alloc, so they must go back through free; delete[] would
    // not match.
    std::free(p);
}

int BytesPerChannel(Depth depth)
{
    switch (depth)
    {
    case Depth::U8:
        return 1;
    case Depth::U16:
        return 2;
    case Depth::S32:
        return 4;
    case Depth::U1:
        break;
    }
    return 0;
}

std::unique_ptr<ImageHeader> CreateImageHeader(const HeaderSpec& spec, Status* status)
{
    auto fail = [status]() -> std::unique_ptr<ImageHeader>
    {
        if (status)
        {
            *status = Status::BadArgument;
        }
        return nullptr;
    };
    if (spec.width < 1 || spec.height < 1 || spec.channels < 1 || spec.channels > 4 ||
        !ValidDepth(spec.depth) || (spec.align != 4 && spec.align != 8))
    {
        return fail();
    }
    if (spec.roi && !RoiInside(*spec.roi, spec))
    {
        return fail();
    }
    const std::int64_t rowBytes = RowBytes(spec);
    // Rounds up to the next multiple of align: 30 bytes with align 8 give (30 + 7) / 8 * 8 = 32.
    const std::int64_t widthStep = (rowBytes + spec.align - 1) / spec.align * spec.align;
    const std::int64_t planes = spec.dataOrder == DataOrder::Plane ? spec.channels : 1;
    // The first test bounds widthStep, so the product with height fits 64 bits. Dividing INT_MAX
    // by planes checks the full size without a third multiplication, and both casts to int below
    // depend on it.
    if (widthStep > INT_MAX || widthStep * spec.height > INT_MAX / planes)
    {
        return fail();
    }
    auto header = std::make_unique<ImageHeader>();
    header->nChannels = spec.channels;
    header->depth = spec.depth;
    CopyName(header->colorModel, spec.colorModel);
    CopyName(header->channelSeq, spec.channelSeq);
    header->dataOrder = spec.dataOrder;
    header->origin = spec.origin;
    header->align = spec.align;
    header->width = spec.width;
    header->height = spec.height;
    header->roi = spec.roi;
    header->widthStep = static_cast<int>(widthStep);
    header->imageSize = static_cast<int>(widthStep * spec.height * planes);
    if (status)
    {
        *status = Status::Ok;
    }
    return header;
}

Status AllocateImage(ImageHeader& image, std::optional<std::uint8_t> fill)
{
    if (image.imageSize < 1)
    {
        return Status::BadArgument;
    }
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: an imageSize of
    // 100 asks for 128 bytes.
    const std::size_t bytes = (static_cast<std::size_t>(image.imageSize) + kBufferAlignment - 1) /
                              kBufferAlignment * kBufferAlignment;
    PixelStorage storage(static_cast<std::uint8_t*>(std::aligned_alloc(kBufferAlignment, bytes)));
    // Nothing in image has changed yet, so a failed allocation leaves its earlier pixels in place.
    if (!storage)
    {
        return Status::NoMemory;
    }
    std::memset(storage.get(), fill.value_or(0), bytes);
    // Read the pointer before the move, which leaves the local storage empty. The move also frees
    // the buffer image owned before, so pointers into that one end here.
    image.imageData = storage.get();
    image.storage = std::move(storage);
    return Status::Ok;
}

std::unique_ptr<ImageHeader> CloneImage(const ImageHeader& image)
{
    // The fields are copied one by one because the owning storage pointer makes ImageHeader
    // non-copyable. The copy must not take over imageData, which points into the source's buffer.
    auto copy = std::make_unique<ImageHeader>();
    copy->nChannels = image.nChannels;
    copy->depth = image.depth;
    std::memcpy(copy->colorModel, image.colorModel, sizeof copy->colorModel);
    std::memcpy(copy->channelSeq, image.channelSeq, sizeof copy->channelSeq);
    copy->dataOrder = image.dataOrder;
    copy->origin = image.origin;
    copy->align = image.align;
    copy->width = image.width;
    copy->height = image.height;
    copy->roi = image.roi;
    copy->imageSize = image.imageSize;
    copy->widthStep = image.widthStep;
    // A source with imageSize 0 yields a header without pixels, not a failure.
    if (image.imageSize > 0)
    {
        if (AllocateImage(*copy) != Status::Ok)
        {
            return nullptr;
        }
        // A source that has a size but no data gives a zero-filled buffer.
        if (image.imageData)
        {
            std::memcpy(copy->imageData, image.imageData,
                        static_cast<std::size_t>(image.imageSize));
        }
    }
    return copy;
}

Roi EffectiveRoi(const ImageHeader& image)
{
    if (image.roi)
    {
        // The stored region is returned as it is, even if it reaches outside the image; ClippedRoi
        // in Layout.cpp does the clipping.
        return *image.roi;
    }
    return Roi{0, 0, 0, image.width, image.height};
}

bool HasPixels(const ImageHeader& image)
{
    if (!image.imageData || image.width < 1 || image.height < 1 || image.widthStep < 1)
    {
        return false;
    }
    const std::int64_t planes = image.dataOrder == DataOrder::Plane ? image.nChannels : 1;
    // A buffer larger than needed passes. With a step of 64, 10 rows and 3 planes, imageSize must
    // be at least 1920.
    return std::int64_t{image.widthStep} * image.height * planes <= image.imageSize;
}

} // namespace kyv::ipl
