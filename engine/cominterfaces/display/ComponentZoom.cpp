/*
 * Pans and zooms the shown display onto the current component, or undoes that. The component is
 * found by the current device name and its image position read from its stored result. A
 * process-wide flag remembers that the zoom was made here, so an undo without one leaves the view
 * alone.
 */
#include "engine/cominterfaces/display/ComponentZoom.h"

#include "engine/cominterfaces/aof/CurrentDevice.h"
#include "engine/frame/legacy/ComponentLookups.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/legacy/module/StoreAccess.h"

#include <algorithm>
#include <atomic>

namespace
{

constexpr int kComponentZoom = 2;
std::atomic<bool> zoomedOnComponent{false};

} // namespace

void zoom_current_component(int on)
{
    CGlobalInfo* info = TheGlobalInfo();
    CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr;
    if (display == nullptr)
        return;
    if (on == 0)
    {
        // The exchange reads and clears the flag in one step, so a repeated undo does not reset
        // the view again.
        if (zoomedOnComponent.exchange(false))
        {
            display->SetPan(0, 0);
            display->SetZoom(1);
        }
        return;
    }
    const int index = FindComponentIndexAnyMode(current_device_name());
    const ResultsStore* store = TheResultsStore();
    ResultRecord record;
    if (index < 0 || store == nullptr || !store->WrittenRecord(index, record))
        return;
    // At zoom 2 half the image is visible. On a display 640 wide that is 320: a component at x 600
    // asks for pan 440 and is clamped to 320, the last pan that stays inside the image.
    const int shownWidth = display->Width() / kComponentZoom;
    const int shownHeight = display->Height() / kComponentZoom;
    const int x = kyv::results::IntOf(record, OlderColumn::ImageX) - shownWidth / 2;
    const int y = kyv::results::IntOf(record, OlderColumn::ImageY) - shownHeight / 2;
    display->SetPan(std::clamp(x, 0, display->Width() - shownWidth),
                    std::clamp(y, 0, display->Height() - shownHeight));
    if (display->SetZoom(kComponentZoom))
        zoomedOnComponent.store(true);
}
