#pragma once
// Location images as the road cut them, inspected again by the inspection
// control with a chosen number of inspectors: the inspectors' share of the
// road, measured apart from acquisition.

#include "tools/accuracy/road/RoadBoard.h"

#include "engine/acquisition/ImageContainer.h"
#include "engine/board/BoardElements.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace accuracy
{

// A location image container's images, copied with their location.
struct CapturedImage
{
    Location location;
    std::vector<ImageInfo> infos; // image starts not kept
    std::vector<std::vector<std::uint8_t>> pixels;
};

// Copies a location image container.
CapturedImage CaptureImage(const ImageContainer& container);

class InspectorReplay
{
public:
    // The images `copies` times over, each copy a location of its own.
    InspectorReplay(const RoadBoard& board, const std::vector<CapturedImage>& images, int copies);
    ~InspectorReplay();

    // Inspects every image once with `inspectors` inspectors; false when the
    // inspection control did not start or did not end.
    bool Run(int inspectors);
    int Locations() const { return static_cast<int>(locations_.size()); }
    // Records committed by the last run.
    int Committed() const;

private:
    struct World;
    std::unique_ptr<World> world_;
    const RoadBoard& board_;
    std::deque<Location> locations_;
    const std::vector<CapturedImage>& images_;
    std::vector<const CapturedImage*> sources_; // per location
};

} // namespace accuracy
