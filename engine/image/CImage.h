#pragma once
// CImage: the engine's image object over one header of our image-processing
// layer (platform/ipl). It owns or borrows the pixels, keeps the region of
// interest and a state code, and offers direct pointer access. Pixel work is
// done by the layer.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ipl/ImageHeader.h"
#include "platform/ipl/PixelOps.h"

// Creation flags (bits combined). The low four bits choose the depth.
enum CImageFlags : int
{
    IMAGE_DEPTH_8U = 0x1,
    IMAGE_DEPTH_16U = 0x2,
    IMAGE_DEPTH_32S = 0x4,
    IMAGE_DEPTH_1U = 0x8,
    IMAGE_DEPTH_MASK = 0xF,
    IMAGE_RGB = 0x10,  // three channels, "RGB"
    IMAGE_GRAY = 0x20, // one channel, "GRAY"
    IMAGE_CHANNEL_MASK = 0x30,
    IMAGE_OWNS_DATA = 0x100,                     // the pixels belong to this object
    IMAGE_GRAY_8U = IMAGE_GRAY | IMAGE_DEPTH_8U, // 0x21, the common value
};

enum CImageState : int
{
    IMAGE_STATE_VALID = 0,
    IMAGE_STATE_ALLOCATION_FAILED = 1,
    IMAGE_STATE_BAD_ARGUMENTS = 2,
    IMAGE_STATE_EMPTY = 3,
};

class CImage
{
public:
    using Pixel = kyv::ipl::PixelValue;

    CImage();
    ~CImage();
    // Copying clones the other image's header, region and pixels.
    CImage(const CImage& other);
    CImage& operator=(const CImage& other);
    // Moving hands the header and pixels over; the source becomes empty.
    CImage(CImage&& other) noexcept;
    CImage& operator=(CImage&& other) noexcept;

    // CreateHeader, then Allocate with fill 0.
    int Create(int width, int height, int flags);
    // CreateHeader; with IMAGE_OWNS_DATA the pixels are allocated (fill 0),
    // otherwise the header points at the caller's pixels, never freed here.
    // Borrowed pixels must hold rows of WidthStep() bytes.
    int Attach(int width, int height, void* pixels, int flags);
    // The same over the caller's pixels whose rows lie rowStep bytes apart
    // (at least a row's bytes), such as the older code's image planes, whose
    // rows are not padded to the header's alignment. Bad arguments: state 2.
    int AttachRows(int width, int height, void* pixels, int rowStep, int flags);
    int Clone(const CImage& other);
    int Assign(const CImage& other);

    int CreateHeader(int width, int height, int flags);
    int Allocate(std::uint8_t fillValue);
    int Free();
    int SetData(void* pixels);
    int SetDataAndSize(void* pixels, int width, int height);
    int SetROI(int x, int y, int width, int height);

    // Address of byte x + y * row step; null outside the pixel buffer.
    std::uint8_t* PixelAt(int x, int y) const;
    // The same address without any check.
    std::uint8_t* PixelPtr(int x, int y) const;

    // Writes inside the image only; returns 0.
    int PutPixel(int x, int y, const Pixel& value);
    // Zero outside the image.
    Pixel GetPixel(int x, int y) const;

    // A new image (the given flags) holding a copy of the region; null and
    // state 1 when it cannot be made.
    std::unique_ptr<CImage> CopyROI(int flags);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Channels() const { return m_channels; }
    int BytesPerChannel() const { return m_bytesPerChannel; }
    int Flags() const { return m_flags; }
    int State() const { return m_state; }
    bool IsEmpty() const { return m_header == nullptr; }
    int WidthStep() const { return m_header ? m_header->widthStep : 0; }
    std::uint8_t* Data() const { return m_header ? m_header->imageData : nullptr; }
    // The library header (null when empty) and its region (null when empty).
    kyv::ipl::ImageHeader* Header() const { return m_header.get(); }
    kyv::ipl::Roi* ROI() const { return m_header && m_header->roi ? &*m_header->roi : nullptr; }

    // The comment of the PNM file the image was loaded from.
    const std::string& Comment() const { return m_comment; }
    void SetComment(std::string comment) { m_comment = std::move(comment); }

private:
    void CloneFrom(const CImage& other);
    void TakeFrom(CImage& other) noexcept;

    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    int m_bytesPerChannel = 0;
    int m_flags = 0;
    std::unique_ptr<kyv::ipl::ImageHeader> m_header;
    int m_state = IMAGE_STATE_EMPTY;
    std::string m_comment;
};
