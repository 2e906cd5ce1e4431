/*
 * Keeps copies of location images and feeds them to the inspection control again, without any
 * acquisition. CaptureImage makes a copy that no longer depends on the container's buffers.
 * InspectorReplay multiplies the copies into locations of their own, and Run wraps them in fresh
 * containers between start and end markers, queues them and waits for the end. Each Run clears the
 * store and queue first, so one replay can be run repeatedly with different numbers of inspectors,
 * and Committed then speaks of the latest run.
 */
#include "tools/accuracy/road/InspectorReplay.h"

#include "tools/accuracy/road/RoadTypes.h"

#include "engine/inspection/control/InspectionControl.h"

namespace accuracy
{

CapturedImage CaptureImage(const ImageContainer& container)
{
    CapturedImage image;
    if (container.Location != nullptr)
        image.location = *container.Location;
    // The board the location belongs to goes with the road's run.
    image.location.SetContainingPanel(nullptr);
    image.location.SetParentShape(nullptr);
    image.location.SetParentPartNumber(nullptr);
    for (int i = 0; i < container.CurrentImageCount; ++i)
    {
        const ImageInfo& info = container.Images[static_cast<std::size_t>(i)];
        std::vector<std::uint8_t> pixels;
        // An image without a start or size still gets an entry, an empty one, so that pixels[k]
        // belongs to infos[k] throughout.
        if (info.ImageStart != nullptr && info.ImageWidth > 0 && info.ImageHeight > 0)
            for (int row = 0; row < info.ImageHeight; ++row)
            {
                // ParentWidth is the step between rows in the source buffer, and only ImageWidth
                // bytes of each row are kept. A 40 wide cut from a 512 wide parent has row 2 at
                // offset 1024 there and at 80 in the copy.
                const std::uint8_t* start =
                    info.ImageStart + static_cast<std::ptrdiff_t>(row) * info.ParentWidth;
                pixels.insert(pixels.end(), start, start + info.ImageWidth);
            }
        image.infos.push_back(info);
        // The source buffer may be gone by the time of the replay, so its address is dropped; Run
        // fills in the address of the copy.
        image.infos.back().ImageStart = nullptr;
        image.pixels.push_back(std::move(pixels));
    }
    return image;
}

struct InspectorReplay::World
{
    inspectortest::InspectorWorld inspector;
};

InspectorReplay::InspectorReplay(const RoadBoard& board, const std::vector<CapturedImage>& images,
                                 int copies)
    : world_(std::make_unique<World>()), board_(board), images_(images)
{
    AddInspectorTypes(world_->inspector, board_);
    for (int copy = 0; copy < copies; ++copy)
        for (const CapturedImage& image : images_)
        {
            // A deque keeps references to its elements valid as it grows at the end. The number
            // added to the name keeps the copies apart: "R1" becomes "R1#0", "R1#1" and so on.
            Location& location = locations_.emplace_back(image.location);
            location.name += "#" + std::to_string(copy);
            // Points into the caller's list, which must neither change nor go away while the
            // replay is in use.
            sources_.push_back(&image);
        }
    init_results_store(world_->inspector.store, Locations() + 100);
}

// Defined here because the unique_ptr needs the complete World to delete it, and the header only
// declares that type.
InspectorReplay::~InspectorReplay() = default;

bool InspectorReplay::Run(int inspectors)
{
    inspectortest::InspectorWorld& w = world_->inspector;
    w.store.Clear();
    w.containers.clear();
    w.queue.Reset();
    w.queue.SetActive(true);
    w.plan.SetLocationCount(Locations());
    InspectionControl control(w.services);
    if (!control.Initialise(nullptr, inspectors, &w.queue, &w.results))
        return false;
    std::vector<ImageContainer*> items{w.Marker(AcquisitionStartMarker),
                                       w.Marker(AcquisitionPointStartMarker)};
    for (std::size_t i = 0; i < locations_.size(); ++i)
    {
        const CapturedImage& source = *sources_[i];
        // The capacity is at least 1, so a location captured without images still gets a container
        // and passes through the inspection.
        w.containers.push_back(std::make_unique<ImageContainer>(
            static_cast<int>(std::max<std::size_t>(1, source.infos.size())), nullptr));
        ImageContainer* container = w.containers.back().get();
        container->type = LocationImage;
        container->Location = &locations_[i];
        for (std::size_t k = 0; k < source.infos.size(); ++k)
        {
            const ImageInfo& saved = source.infos[k];
            // The cast only satisfies AddImage's signature. All copies of a location share these
            // pixels, so nothing may write to them.
            auto* pixels = const_cast<std::uint8_t*>(source.pixels[k].data());
            ImageInfo* info = container->AddImage(pixels, saved.ImageWidth, saved.ImageHeight,
                                                  saved.ImageWidth, true);
            if (info == nullptr)
                return false;
            // The saved details replace what AddImage set, except for three fields that must
            // describe the copy: the buffer is external, it starts at the copied pixels, and its
            // rows are packed, so the parent width equals the image width.
            ImageInfo kept = saved;
            kept.ExternalBuffer = true;
            kept.ImageStart = pixels;
            kept.ParentWidth = saved.ImageWidth;
            *info = kept;
        }
        items.push_back(container);
    }
    items.push_back(w.Marker(AcquisitionPointEndMarker));
    items.push_back(w.Marker(AcquisitionEndMarker));
    items.push_back(nullptr);
    // The control is started before the whole batch is queued in one call, with the markers
    // enclosing the location images.
    if (!control.StartInspection(&w.board, &w.plan, 1, false))
        return false;
    w.queue.EnqueueMany(items);
    const bool ended = control.WaitForInspectionEnd(-1);
    control.Release();
    return ended;
}

int InspectorReplay::Committed() const
{
    return static_cast<int>(world_->inspector.store.Committed());
}

} // namespace accuracy
