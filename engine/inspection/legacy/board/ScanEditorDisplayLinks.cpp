// The board scan's answers to the component type editor's display and image
// calls: the zoom onto the current component, the redraw of the last box,
// the saved image shown again, the component's image saved and the
// alternative types marked again after an edit.

#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/engtests/TypePresence.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"
#include "engine/inspection/legacy/navigation/DisplayZoom.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace
{

constexpr int kZoomIn = 1;
constexpr int kZoomOut = 2;
// The display has four zoom levels, so no more steps change anything.
constexpr int kMostZoomSteps = 4;
// The image is shown where the saved-image runs place it.
constexpr int kSavedImageRunMode = 2;
// Bits 0 and 1 of the save setting: every component inspected is saved,
// whatever the save filters.
constexpr int kSaveEveryComponent = 3;
// The last box's next display mode.
constexpr int kNextBoxDisplayMode = -1;

// The save setting for the time of one inspection; put back also when the
// inspection unwinds.
class ScopedSaveSetting
{
public:
    ScopedSaveSetting(std::atomic<int>& setting, int value)
        : setting_(setting), saved_(setting.exchange(value))
    {
    }
    ~ScopedSaveSetting() { setting_ = saved_; }
    ScopedSaveSetting(const ScopedSaveSetting&) = delete;
    ScopedSaveSetting& operator=(const ScopedSaveSetting&) = delete;

private:
    std::atomic<int>& setting_;
    int saved_;
};

} // namespace

std::optional<ComponentZoomPlan> BoardScanRunLink::ZoomPlanForComponent()
{
    ComponentZoomPlan plan;
    comp_box_fits_viewport_half(&plan.x, &plan.y, &plan.steps);
    return plan;
}

std::optional<int> BoardScanRunLink::ZoomDisplay(int steps, int x, int y)
{
    const int bounded = std::clamp(steps, -kMostZoomSteps, kMostZoomSteps);
    const int direction = bounded < 0 ? kZoomOut : kZoomIn;
    for (int step = 0; step < std::abs(bounded); ++step)
        step_display_zoom(x, y, direction);
    return display_zoom_level();
}

std::optional<int> BoardScanRunLink::RedrawDisplay()
{
    const int mode = update_last_box(kNextBoxDisplayMode);
    refresh_screen();
    return mode;
}

std::optional<int> BoardScanRunLink::ShowSavedComponentImage()
{
    // The image the saved-image inspection loaded last, loaded and
    // inspected again with the edited values.
    return load_saved_component_image("", kSavedImageRunMode, 0, 0);
}

std::optional<int> BoardScanRunLink::SaveComponentImage()
{
    // The inspection's own image save writes the component's image.
    const ScopedSaveSetting saveAll(scan_context().entry.wantTotalSave, kSaveEveryComponent);
    return BoardScanRunLink::InspectCurrentComponent();
}

std::optional<int> BoardScanRunLink::MarkAlternativesWithOffsets()
{
    // An edited type may have gained or lost its lighting flags (its LEDS
    // and joint fields), which the alternative records carry as their mark.
    return mark_alternatives_with_lighting_flags() ? 1 : 0;
}
