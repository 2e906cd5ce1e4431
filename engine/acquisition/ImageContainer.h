#pragma once
// The unit of work between acquisition and inspection: the images cut out for
// one CAD location, or a marker where an acquisition or an acquisition point
// begins and ends. Containers come from an ICPool and go back to it after
// inspection; one thread uses a container at a time.

#include <cstdint>
#include <iosfwd>
#include <memory>

struct Location;
class ICPool;
class CCameraViewConverter;

enum ImageContainerType : std::int32_t
{
    LocationImage = 0,
    AcquisitionStartMarker = 1,
    AcquisitionPointStartMarker = 2,
    AcquisitionPointEndMarker = 3,
    AcquisitionEndMarker = 4,
};

struct ImageInfo
{
    // True: ImageStart points into a buffer the container does not own.
    bool ExternalBuffer = false;
    std::uint8_t* ImageStart = nullptr;
    std::int32_t ImageWidth = 0;
    std::int32_t ImageHeight = 0;
    // Bytes between the starts of two rows.
    std::int32_t ParentWidth = 0;
    // The rectangle of the scan buffer the image was cut from (X2, Y2 after the last).
    std::int32_t SourceX1 = 0;
    std::int32_t SourceY1 = 0;
    std::int32_t SourceX2 = 0;
    std::int32_t SourceY2 = 0;
    double ReferenceLevel = 0.0;
    // The rows run against the board's Y direction.
    bool UpsideDown = false;
    // The acquisition point the image was cut from was scanned in the
    // positive sense (a height calibration's pins are counted by it).
    bool PositiveScanSense = false;
    // The location's CAD centre in the image, in pixels.
    double CentreX = 0.0;
    double CentreY = 0.0;
};

class ImageContainer
{
public:
    // Storage for `capacity` images (none when capacity is 0 or negative).
    ImageContainer(int capacity, ICPool* pool);
    ~ImageContainer();
    ImageContainer(const ImageContainer&) = delete;
    ImageContainer& operator=(const ImageContainer&) = delete;

    // Takes the next image slot. With external false the width x height
    // region (rows parentWidth bytes apart) is copied into a buffer of the
    // container's own. Null, with a console message, when every slot is in
    // use; null without taking a slot for a negative size or a parent width
    // below the width.
    ImageInfo* AddImage(std::uint8_t* start, int width, int height, int parentWidth, bool external);
    // Takes the next image slot and renders `rows` rows of the raw height
    // image at `source` (from sourceColumn on) into an owned width x height
    // buffer pre-filled with grey 9, through the camera-view converter.
    ImageInfo* AddConvertedImage(const std::uint8_t* source, int sourceColumn, int width, int rows,
                                 int height, int firstRow, int parentWidth,
                                 CCameraViewConverter& converter, double level, bool reverse,
                                 bool external);
    // Frees the owned buffers; type LocationImage, no images. Location is kept.
    void Clear();

    std::int32_t type = LocationImage;
    ICPool* const Pool;
    ::Location* Location = nullptr;
    const std::int16_t Capacity;
    std::int16_t CurrentImageCount = 0;
    std::unique_ptr<ImageInfo[]> Images;

private:
    ImageInfo* TakeSlot();
};

// The diagnostic dump of a container: " handle is NULL " for none.
std::ostream& operator<<(std::ostream& stream, const ImageContainer* container);
