#pragma once
// What a road's run shows an observer on its way: each block of lines the
// grabber delivers (on the grabber's driver thread), and what the
// acquisition hands to the ready queue (on the acquisition's threads): the
// markers one by one, a processed block's location images at once.

#include <vector>

class ImageContainer;

namespace accuracy
{

class RoadTap
{
public:
    virtual ~RoadTap() = default;
    virtual void BlockDelivered() {}
    // A marker, or null at the stream's end.
    virtual void Marker(const ImageContainer*) {}
    virtual void BlockHandedOn(const std::vector<ImageContainer*>&) {}
};

} // namespace accuracy
