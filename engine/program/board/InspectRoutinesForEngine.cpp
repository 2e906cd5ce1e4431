#include "engine/program/board/InspectRoutinesForEngine.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/engtests/TypePresence.h"
#include "engine/inspection/legacy/savedimages/ImageAnimation.h"
#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

namespace
{

// A new run of the test: the lists and statistics of the last one go.
constexpr int kResetTest = 1;

} // namespace

// The runs go on the request's worker thread: it holds the board scan while
// they inspect.
void InspectRoutinesForEngine::InspectAllAsGood(const std::optional<std::string>& deviceType)
{
    const ScanThreadClaim claim(scan_context());
    inspect_type_on_front_line(deviceType.value_or(std::string()), kResetTest);
}

void InspectRoutinesForEngine::InspectAllAsBad(const std::optional<std::string>& deviceType)
{
    const ScanThreadClaim claim(scan_context());
    inspect_type_on_back_line(deviceType.value_or(std::string()), kResetTest);
}

int InspectRoutinesForEngine::InspectSavedImages(const std::array<int, 5>& options, int position,
                                                 int choice)
{
    const SavedImageRunOptions run{options[0] != 0, options[1] != 0, options[2] != 0, options[3],
                                   options[4] != 0};
    // The run gives the image to resume from when it stopped on one, else 0.
    const int next = multiple_saved_image_inspection(run, position, choice);
    return next > 0 ? next : -1;
}

void InspectRoutinesForEngine::AnimateSavedImages()
{
    animate_component_images();
}
