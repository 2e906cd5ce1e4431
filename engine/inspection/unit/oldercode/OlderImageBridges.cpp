// The older code's images to the inspection unit: one image inspected at
// once (through a one-container pool) or images listed for a batch (through
// a thousand-container pool). The pools and the pending lists live for the
// whole process; the lists are guarded by one mutex, as the older code may
// add from one thread while another hands them over.

#include "engine/inspection/unit/oldercode/OlderCodeBridges.h"

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/board/BoardInfo.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/results/legacy/module/RecordFields.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace
{

constexpr const char* kBridgeStem = "InspectionUnit";
constexpr const char* kNotLoadedText =
    "This image cannot be inspected/edited as the .plx file on which it is based is not "
    "currently loaded. Please load the appropriate .plx file and try again.";

// The static is built on the first call, once even when threads arrive together.
ICPool& SingleImagePool()
{
    static ICPool pool(1, 10, 1);
    return pool;
}

ICPool& BridgeImagePool()
{
    static ICPool pool(1000, 10, 1);
    return pool;
}

// Both vectors are filled and emptied under one hold of the lock, so names[i] belongs to
// containers[i].
struct PendingLists
{
    std::mutex lock;
    PendingImages images;
};

PendingLists& Pending()
{
    static PendingLists lists;
    return lists;
}

// Has its own mutex, so reading a verdict does not wait for the pending lists.
struct LastImageResult
{
    std::mutex lock;
    std::optional<InspectedImageResult> result;
};

LastImageResult& LastResult()
{
    static LastImageResult last;
    return last;
}

void SetLastResult(std::optional<InspectedImageResult> result)
{
    LastImageResult& last = LastResult();
    const std::lock_guard hold(last.lock);
    last.result = std::move(result);
}

// The unit's single-location record, when it is the location inspected.
std::optional<InspectedImageResult> RecordOf(const InspectionUnit& unit, const std::string& name)
{
    const ResultRecord record = unit.SingleLocationRecord();
    const std::string location = kyv::results::LocationName(record);
    // A substring match, like the one in BoardHasLocationLike: for "U1" a record of "U12" is
    // accepted. An empty name is found in any text, so the empty location needs its own test.
    if (location.empty() || location.find(name) == std::string::npos)
        return std::nullopt;
    return InspectedImageResult{location, kyv::results::IntOf(record, OlderColumn::Errors),
                                kyv::results::IntOf(record, OlderColumn::Presence)};
}

// Accepts a null unit, so callers may pass theInspectionUnit() unchecked. "R1" is satisfied by a
// location "R10", and an empty name by any location, but a board without locations matches
// nothing.
bool BoardHasLocationLike(InspectionUnit* unit, const std::string& name)
{
    BoardInfo* board = unit != nullptr ? unit->GetBoardInfo() : nullptr;
    if (board == nullptr)
        return false;
    for (const Location& location : board->Locations)
        if (location.name.find(name) != std::string::npos)
            return true;
    return false;
}

// A copy of the region in a container of the pool; null (logged) when the
// region does not lie inside the buffer (`rows` rows of `pitch` bytes).
ImageContainer* CopyRegion(ICPool& pool, std::uint8_t* buffer, int x1, int y1, int x2, int y2,
                           int pitch, int rows)
{
    // Worked in long long so that neither the corner difference nor left + width can overflow int.
    // With x1 = 30 and x2 = 10, left is 10 and width 20, covering columns 10 to 29.
    const long long left = std::min(x1, x2);
    const long long top = std::min(y1, y2);
    const long long width = std::llabs(static_cast<long long>(x1) - x2);
    const long long height = std::llabs(static_cast<long long>(y1) - y2);
    // The far edges are exclusive, so a sum equal to pitch or rows still fits: the region above is
    // accepted at a pitch of 30.
    if (buffer == nullptr || left < 0 || top < 0 || left + width > pitch || top + height > rows)
    {
        UnitLogError(kBridgeStem, "An image region outside its buffer is not inspected");
        return nullptr;
    }
    ImageContainer* container = pool.Get();
    if (container == nullptr)
        return nullptr;
    // Top 2, pitch 100 and left 5 start the copy at byte 205.
    std::uint8_t* start = buffer + top * pitch + left;
    if (container->AddImage(start, static_cast<int>(width), static_cast<int>(height), pitch,
                            false) == nullptr)
    {
        // Nobody else has the container yet; without this return a failed AddImage would keep it
        // from the pool, and the single-image pool has just one.
        pool.Return(container);
        return nullptr;
    }
    return container;
}

} // namespace

int inspect_image_in_engine(std::uint8_t* buffer, int x1, int y1, int x2, int y2, int pitch,
                            int rows, const char* locationName, const char* /*typeName*/)
{
    const std::string name = locationName != nullptr ? locationName : "";
    // Cleared before any check, so a call that answers 0 leaves no verdict of an earlier image
    // behind.
    SetLastResult(std::nullopt);
    InspectionUnit* unit = theInspectionUnit();
    // Passing this test also proves that unit is not null, which the calls below rely on.
    if (!BoardHasLocationLike(unit, name))
    {
        if (CEngineMessagePipe* pipe = TheMessagePipe())
            pipe->Ask(kNotLoadedText, CEngineMessagePipe::kTypeOK,
                      CEngineMessagePipe::kStyleCritical, CEngineMessagePipe::kNoIcon);
        return 0;
    }
    ImageContainer* container = CopyRegion(SingleImagePool(), buffer, x1, y1, x2, y2, pitch, rows);
    if (container == nullptr)
        return 0;
    // Must come before RecordOf, which reads the record this inspection leaves in the unit.
    unit->InspectLocationList(name, container);
    SetLastResult(RecordOf(*unit, name));
    // Tells only that the image was handed to the unit; the stored verdict is still empty when the
    // unit's record names no matching location.
    return 1;
}

std::optional<InspectedImageResult> last_inspected_image_result()
{
    LastImageResult& last = LastResult();
    const std::lock_guard hold(last.lock);
    // The copy is made while the lock is held, so the caller's result cannot change under a later
    // inspection.
    return last.result;
}

void add_image_to_container(std::uint8_t* buffer, int x1, int y1, int x2, int y2, int pitch,
                            int rows, const char* locationName, const char* /*typeName*/)
{
    // The region is copied before the lock is taken, which keeps the pixel work outside it. A
    // refused region adds neither name nor container, so the lists stay in step.
    ImageContainer* container = CopyRegion(BridgeImagePool(), buffer, x1, y1, x2, y2, pitch, rows);
    if (container == nullptr)
        return;
    PendingLists& pending = Pending();
    const std::lock_guard lock(pending.lock);
    pending.images.names.emplace_back(locationName != nullptr ? locationName : "");
    pending.images.containers.push_back(container);
}

PendingImages take_pending_images()
{
    PendingLists& pending = Pending();
    const std::lock_guard lock(pending.lock);
    // The containers are not returned to their pool here; they pass to the caller along with the
    // names.
    return std::exchange(pending.images, PendingImages{});
}

std::size_t pending_image_count()
{
    PendingLists& pending = Pending();
    const std::lock_guard lock(pending.lock);
    return pending.images.names.size();
}

bool inspect_pending_images()
{
    InspectionUnit* unit = theInspectionUnit();
    // Tested apart from the names because an empty list runs through the loop below without a
    // single check and would go on to use the unit.
    if (unit == nullptr || unit->GetBoardInfo() == nullptr)
        return false;
    PendingLists& pending = Pending();
    PendingImages batch;
    {
        // Checking and taking share one hold, so no image can be added unchecked in between. The
        // first name without a match returns with the lists untouched. The block ends before the
        // inspection, so other threads can go on adding meanwhile.
        const std::lock_guard lock(pending.lock);
        for (const std::string& name : pending.images.names)
            if (!BoardHasLocationLike(unit, name))
                return false;
        batch = std::exchange(pending.images, PendingImages{});
    }
    unit->InspectLocationList2(std::move(batch.names), std::move(batch.containers));
    return true;
}
