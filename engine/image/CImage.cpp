/*
 * Keeps the size, state code and pixel ownership of an image in step with one image-layer header,
 * whose pixels are either allocated by the layer or borrowed from the caller. Create, Attach and
 * AttachRows first build the header through CreateHeader and then supply the pixels. Copies go
 * through CloneFrom into a fresh or freed object, and moves go through TakeFrom. The size members
 * repeat the header's figures, so code that changes one must change the other.
 */
#include "engine/image/CImage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

using kyv::ipl::DataOrder;
using kyv::ipl::Depth;
using kyv::ipl::HeaderSpec;
using kyv::ipl::Roi;
using kyv::ipl::Status;

namespace
{

// The masked value is compared whole, so exactly one depth bit must be set: 0x21 gives 0x1 and U8,
// while 0x3 or no depth bit matches no case and leaves both outputs untouched.
bool DepthOf(int flags, Depth& depth, int& bytes)
{
    switch (flags & IMAGE_DEPTH_MASK)
    {
    case IMAGE_DEPTH_8U:
        depth = Depth::U8;
        bytes = 1;
        return true;
    case IMAGE_DEPTH_16U:
        depth = Depth::U16;
        bytes = 2;
        return true;
    case IMAGE_DEPTH_32S:
        depth = Depth::S32;
        bytes = 4;
        return true;
    case IMAGE_DEPTH_1U:
        depth = Depth::U1;
        bytes = 1;
        return true;
    default:
        return false;
    }
}

} // namespace

CImage::CImage() = default;

CImage::~CImage()
{
    Free();
}

CImage::CImage(const CImage& other)
{
    CloneFrom(other);
}

CImage& CImage::operator=(const CImage& other)
{
    Assign(other);
    return *this;
}

CImage::CImage(CImage&& other) noexcept
{
    TakeFrom(other);
}

CImage& CImage::operator=(CImage&& other) noexcept
{
    // Without this check a self-move would free the very pixels it is about to take.
    if (this != &other)
    {
        Free();
        TakeFrom(other);
    }
    return *this;
}

// Only the header pointer changes hands, so the pixels keep their address. The source's size and
// state are reset to match its now null header.
void CImage::TakeFrom(CImage& other) noexcept
{
    m_width = other.m_width;
    m_height = other.m_height;
    m_channels = other.m_channels;
    m_bytesPerChannel = other.m_bytesPerChannel;
    m_flags = other.m_flags;
    m_header = std::move(other.m_header);
    m_state = other.m_state;
    m_comment = std::move(other.m_comment);
    other.m_width = other.m_height = other.m_flags = 0;
    other.m_state = IMAGE_STATE_EMPTY;
}

int CImage::Create(int width, int height, int flags)
{
    if (CreateHeader(width, height, flags) == IMAGE_STATE_VALID)
    {
        Allocate(0);
    }
    return m_state;
}

int CImage::Attach(int width, int height, void* pixels, int flags)
{
    if (CreateHeader(width, height, flags) != IMAGE_STATE_VALID)
    {
        return m_state;
    }
    // With this flag the pixels argument is ignored and the layer allocates instead.
    if (flags & IMAGE_OWNS_DATA)
    {
        return Allocate(0);
    }
    // A null pointer is accepted: PixelAt then returns null until SetData supplies a buffer.
    m_header->imageData = static_cast<std::uint8_t*>(pixels);
    return m_state;
}

int CImage::AttachRows(int width, int height, void* pixels, int rowStep, int flags)
{
    // CreateHeader comes last, so a refused flag or null pointer can leave an earlier header in
    // place; Free drops it. The state is set after Free, which would otherwise overwrite it with
    // the empty code.
    if ((flags & IMAGE_OWNS_DATA) != 0 || pixels == nullptr ||
        CreateHeader(width, height, flags) != IMAGE_STATE_VALID)
    {
        Free();
        m_state = IMAGE_STATE_BAD_ARGUMENTS;
        return m_state;
    }
    const std::int64_t rowBytes =
        std::int64_t{width} * m_header->nChannels * std::max(m_bytesPerChannel, 1);
    const std::int64_t planes =
        m_header->dataOrder == kyv::ipl::DataOrder::Plane ? m_header->nChannels : 1;
    // Planar channels lie one after another, each with its own rows. Three 8-bit channels 5 wide
    // and 4 high with a step of 8 take 8 * 4 * 3 = 96 bytes, and the smallest step allowed is 15 /
    // 3 = 5. The 64-bit sum is checked before it is narrowed to the header's int.
    const std::int64_t bytes = std::int64_t{rowStep} * height * planes;
    if (rowStep < rowBytes / planes || bytes > std::numeric_limits<int>::max())
    {
        Free();
        m_state = IMAGE_STATE_BAD_ARGUMENTS;
        return m_state;
    }
    m_header->widthStep = rowStep;
    m_header->imageSize = static_cast<int>(bytes);
    m_header->imageData = static_cast<std::uint8_t*>(pixels);
    return m_state;
}

// Expects this object to hold no header, as after construction or Free, because the early returns
// change only the comment and state.
void CImage::CloneFrom(const CImage& other)
{
    m_comment = other.m_comment;
    if (!other.m_header)
    {
        m_state = IMAGE_STATE_EMPTY;
        return;
    }
    auto copy = kyv::ipl::CloneImage(*other.m_header);
    if (!copy)
    {
        m_state = IMAGE_STATE_ALLOCATION_FAILED;
        return;
    }
    m_width = other.m_width;
    m_height = other.m_height;
    m_channels = other.m_channels;
    m_bytesPerChannel = other.m_bytesPerChannel;
    // The clone has its own pixels even when the source only borrowed them.
    m_flags = other.m_flags | IMAGE_OWNS_DATA;
    m_header = std::move(copy);
    m_state = IMAGE_STATE_VALID;
}

int CImage::Clone(const CImage& other)
{
    // Must come before Free, or cloning an image onto itself would destroy the source.
    if (this == &other)
    {
        return m_state;
    }
    Free();
    CloneFrom(other);
    return m_state;
}

int CImage::Assign(const CImage& other)
{
    return Clone(other);
}

int CImage::CreateHeader(int width, int height, int flags)
{
    if (m_header)
    {
        Free();
    }
    Depth depth = Depth::U8;
    int bytes = 0;
    // Any old header is already released here, so a rejected call leaves an empty image with state
    // 2, not the previous picture.
    if (width < 1 || height < 1 || !DepthOf(flags, depth, bytes))
    {
        m_state = IMAGE_STATE_BAD_ARGUMENTS;
        return m_state;
    }
    // Three channels win when both channel bits are given; neither counts as one.
    const bool colour = (flags & IMAGE_RGB) != 0;
    HeaderSpec spec;
    spec.channels = colour ? 3 : 1;
    spec.depth = depth;
    spec.colorModel = colour ? "RGB" : "GRAY";
    spec.channelSeq = colour ? "RGB" : "GRAY";
    spec.dataOrder = DataOrder::Plane;
    // Rows are padded to this alignment, which is why Attach needs borrowed rows of WidthStep()
    // bytes, while AttachRows replaces the step.
    spec.align = 8;
    spec.width = width;
    spec.height = height;
    spec.roi = Roi{0, 0, 0, width, height};
    Status status = Status::Ok;
    m_header = kyv::ipl::CreateImageHeader(spec, &status);
    if (!m_header)
    {
        m_state = IMAGE_STATE_ALLOCATION_FAILED;
        return m_state;
    }
    m_channels = spec.channels;
    m_bytesPerChannel = bytes;
    m_flags = flags;
    m_width = width;
    m_height = height;
    m_state = IMAGE_STATE_VALID;
    return m_state;
}

// On failure an existing header stays, so callers must test the state; IsEmpty alone does not
// reveal missing pixels.
int CImage::Allocate(std::uint8_t fillValue)
{
    if (m_header && kyv::ipl::AllocateImage(*m_header, fillValue) == Status::Ok)
    {
        m_flags |= IMAGE_OWNS_DATA;
        m_state = IMAGE_STATE_VALID;
    }
    else
    {
        m_state = IMAGE_STATE_ALLOCATION_FAILED;
    }
    return m_state;
}

int CImage::Free()
{
    // Both conditions are needed: a failed call can leave no header but an error state, which
    // still has to be reset to empty. The comment text survives.
    if (m_state == IMAGE_STATE_EMPTY && !m_header)
    {
        return m_state;
    }
    // The header frees only the pixels it allocated itself, never borrowed ones.
    m_header.reset();
    m_flags = 0;
    m_width = 0;
    m_height = 0;
    m_channels = 0;
    m_bytesPerChannel = 0;
    m_state = IMAGE_STATE_EMPTY;
    return m_state;
}

int CImage::SetData(void* pixels)
{
    if (m_state == IMAGE_STATE_VALID && m_header)
    {
        // Size and row step stay as they were, so the new buffer must fit the existing layout.
        m_header->imageData = static_cast<std::uint8_t*>(pixels);
    }
    return m_state;
}

int CImage::SetDataAndSize(void* pixels, int width, int height)
{
    if (m_state != IMAGE_STATE_VALID || !m_header)
    {
        return m_state;
    }
    if (width < 1 || height < 1 || std::int64_t{width} * height > INT_MAX)
    {
        // Returned without touching m_state: the image keeps its former pixels and stays valid.
        return IMAGE_STATE_BAD_ARGUMENTS;
    }
    m_header->imageData = static_cast<std::uint8_t*>(pixels);
    m_header->width = width;
    // Describes unpadded rows of one byte per pixel, so the caller's buffer must hold width *
    // height bytes in that form.
    m_header->widthStep = width;
    m_header->height = height;
    m_header->imageSize = width * height;
    m_width = width;
    m_height = height;
    if (m_header->roi)
    {
        Roi& roi = *m_header->roi;
        // Each axis is reset on its own, and only if the region overhangs: offset 100 with width
        // 200 ends at 300, so in a new width of 256 it becomes 0 and 256.
        if (roi.xOffset + roi.width > width)
        {
            roi.xOffset = 0;
            roi.width = width;
        }
        if (roi.yOffset + roi.height > height)
        {
            roi.yOffset = 0;
            roi.height = height;
        }
    }
    return IMAGE_STATE_VALID;
}

int CImage::SetROI(int x, int y, int width, int height)
{
    if (width < 1 || height < 1 || !m_header)
    {
        m_state = IMAGE_STATE_BAD_ARGUMENTS;
        return m_state;
    }
    m_header->roi = Roi{0, x, y, width, height};
    m_state = IMAGE_STATE_VALID;
    return m_state;
}

std::uint8_t* CImage::PixelAt(int x, int y) const
{
    if (!m_header || !m_header->imageData)
    {
        return nullptr;
    }
    // x counts bytes, not pixels, and the check covers the buffer, not the row: with a step of 8,
    // x = 9 in row 0 is byte 1 of row 1.
    const std::int64_t offset = std::int64_t{x} + std::int64_t{y} * m_header->widthStep;
    if (offset < 0 || offset >= m_header->imageSize)
    {
        return nullptr;
    }
    return m_header->imageData + offset;
}

std::uint8_t* CImage::PixelPtr(int x, int y) const
{
    // The header is dereferenced unchecked, so the caller must know that the image has one and
    // that the position lies inside it.
    return m_header->imageData +
           (static_cast<std::ptrdiff_t>(x) + static_cast<std::ptrdiff_t>(y) * m_header->widthStep);
}

int CImage::PutPixel(int x, int y, const Pixel& value)
{
    if (m_header && x >= 0 && y >= 0 && x < m_width && y < m_height)
    {
        kyv::ipl::PutPixel(*m_header, x, y, value);
    }
    return 0;
}

CImage::Pixel CImage::GetPixel(int x, int y) const
{
    Pixel value{};
    if (m_header && x >= 0 && y >= 0 && x < m_width && y < m_height)
    {
        kyv::ipl::GetPixel(*m_header, x, y, value);
    }
    return value;
}

std::unique_ptr<CImage> CImage::CopyROI(int flags)
{
    // Failures are recorded in the source's state, which is why this method is not const; the
    // source's pixels stay in place.
    if (!m_header)
    {
        m_state = IMAGE_STATE_BAD_ARGUMENTS;
        return nullptr;
    }
    const Roi roi = kyv::ipl::EffectiveRoi(*m_header);
    auto copy = std::make_unique<CImage>();
    if (copy->Create(roi.width, roi.height, flags) != IMAGE_STATE_VALID)
    {
        m_state = IMAGE_STATE_ALLOCATION_FAILED;
        return nullptr;
    }
    if (kyv::ipl::Copy(*m_header, *copy->m_header) != Status::Ok)
    {
        m_state = IMAGE_STATE_BAD_ARGUMENTS;
        return nullptr;
    }
    m_state = IMAGE_STATE_VALID;
    return copy;
}
