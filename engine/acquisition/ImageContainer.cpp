/*
 * Fills a fixed array of image slots and frees the pixel buffers that belong to the container.
 * Both add methods get their slot from TakeSlot, so the images in use are those from 0 to
 * CurrentImageCount - 1. ExternalBuffer records who owns the pixels, and Clear goes by it. Nothing
 * here takes a lock.
 */
#include "engine/acquisition/ImageContainer.h"

#include "engine/frame/log/Console.h"
#include "engine/image/CameraViewConverter.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace
{

std::int16_t ClampCapacity(int capacity)
{
    return static_cast<std::int16_t>(std::clamp(capacity, 0, 32767));
}

} // namespace

ImageContainer::ImageContainer(int capacity, ICPool* pool)
    : Pool(pool), Capacity(ClampCapacity(capacity))
{
    // With capacity 0 the array stays null; TakeSlot then refuses every request before it would
    // index it.
    if (Capacity > 0)
        Images = std::make_unique<ImageInfo[]>(static_cast<std::size_t>(Capacity));
}

ImageContainer::~ImageContainer()
{
    Clear();
}

ImageInfo* ImageContainer::TakeSlot()
{
    if (CurrentImageCount >= Capacity)
    {
        ConsolePrintf("Error - ImageContainer too many images..\n");
        return nullptr;
    }
    // The slot may still carry values from an earlier use: the source rectangle, level, direction
    // flags and centre are reset neither here nor in Clear, so the caller has to set them.
    return &Images[static_cast<std::size_t>(CurrentImageCount++)];
}

ImageInfo* ImageContainer::AddImage(std::uint8_t* start, int width, int height, int parentWidth,
                                    bool external)
{
    // A copy needs rows at least as far apart as they are wide, and a source unless the image is
    // empty. An external image is checked for negative sizes only.
    const bool badCopy = !external && (parentWidth < width || (!start && width > 0 && height > 0));
    // Bad arguments are turned away here only while a slot is free. A full container goes on to
    // TakeSlot, so that its message is printed.
    if (CurrentImageCount < Capacity && (width < 0 || height < 0 || badCopy))
        return nullptr;
    ImageInfo* info = TakeSlot();
    if (!info)
        return nullptr;
    info->ExternalBuffer = external;
    info->ImageWidth = width;
    info->ImageHeight = height;
    info->ImageStart = start;
    info->ParentWidth = parentWidth;
    if (!external)
    {
        const std::size_t rowBytes = static_cast<std::size_t>(width);
        auto* copy = new std::uint8_t[rowBytes * static_cast<std::size_t>(height)];
        if (width == parentWidth)
        {
            // An empty image may come with a null start, which must not reach memcpy.
            if (rowBytes * static_cast<std::size_t>(height) > 0)
                std::memcpy(copy, start, rowBytes * static_cast<std::size_t>(height));
        }
        else
        {
            // Copies row by row and drops the gaps: with width 4 and parentWidth 10, row 2 goes
            // from start + 20 to copy + 8.
            for (int row = 0; row < height; ++row)
                std::memcpy(copy + rowBytes * static_cast<std::size_t>(row),
                            start + static_cast<std::ptrdiff_t>(row) * parentWidth, rowBytes);
        }
        // From here on the slot refers to the container's own copy, whose rows lie without gaps,
        // so the row distance becomes the width.
        info->ImageStart = copy;
        info->ParentWidth = width;
    }
    return info;
}

// The buffer made here belongs to the container whatever the caller passes for external; that
// argument and the parent width are not used.
ImageInfo* ImageContainer::AddConvertedImage(const std::uint8_t* source, int sourceColumn,
                                             int width, int rows, int height, int firstRow,
                                             int /*parentWidth*/, CCameraViewConverter& converter,
                                             double level, bool reverse, bool /*external*/)
{
    if (CurrentImageCount < Capacity && (width < 0 || height < 0))
        return nullptr;
    ImageInfo* info = TakeSlot();
    if (!info)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    auto* buffer = new std::uint8_t[bytes];
    // Pixels the converter does not write keep the empty value, for instance when it renders fewer
    // rows than the buffer has.
    std::memset(buffer, CCameraViewConverter::kEmpty, bytes);
    info->ExternalBuffer = false;
    info->ImageWidth = width;
    info->ImageHeight = height;
    info->ImageStart = buffer;
    info->ParentWidth = width;
    // The converter reads its source rows at its own row pitch, which is the
    // scan's width (the parent width).
    converter.ConvertImage(source, sourceColumn, buffer, width, rows, height, firstRow, level,
                           reverse);
    return info;
}

void ImageContainer::Clear()
{
    for (int i = 0; i < CurrentImageCount; ++i)
    {
        ImageInfo& info = Images[static_cast<std::size_t>(i)];
        if (!info.ExternalBuffer)
            delete[] info.ImageStart;
        // With the pointer reset and the count back at 0, a second Clear, such as the one in the
        // destructor, frees nothing twice.
        info.ImageStart = nullptr;
        info.ExternalBuffer = false;
    }
    type = LocationImage;
    CurrentImageCount = 0;
}

std::ostream& operator<<(std::ostream& stream, const ImageContainer* container)
{
    if (!container)
        return stream << " handle is NULL ";
    stream << std::endl;
    stream << "ImageContainer: type=" << container->type << std::endl;
    stream << "\tCurrentImageCount=" << container->CurrentImageCount << std::endl;
    for (int i = 0; i < container->CurrentImageCount; ++i)
    {
        const ImageInfo& info = container->Images[static_cast<std::size_t>(i)];
        // Printed as a number because a stream would treat a pointer to bytes as text. std::dec
        // has to follow, or the sizes below would come out in hexadecimal.
        stream << "ImageInfo ImageStart=0x" << std::hex
               << reinterpret_cast<std::uintptr_t>(info.ImageStart) << std::dec << std::endl;
        stream << "\tImageWidth=" << info.ImageWidth << std::endl;
        stream << "\tImageHeight=" << info.ImageHeight << std::endl;
        stream << "\tParentWidth=" << info.ParentWidth << std::endl;
        stream << "\tSourceX1=" << info.SourceX1 << std::endl;
        stream << "\tSourceY1=" << info.SourceY1 << std::endl;
        stream << "\tSourceX2=" << info.SourceX2 << std::endl;
        stream << "\tSourceY2=" << info.SourceY2 << std::endl;
        stream << "\tUpsideDown=" << (info.UpsideDown ? "true" : "false") << std::endl;
    }
    return stream;
}
