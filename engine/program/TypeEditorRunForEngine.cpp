/*
 * Handles the step to the next colour training mode itself and leaves the other colour screen
 * codes to the board scan's link.
 */
#include "engine/program/TypeEditorRunForEngine.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/colour/ColourTrainingMode.h"

namespace
{

constexpr int kNextColourTrainingMode = 1012;

} // namespace

std::optional<int> TypeEditorRunForEngine::ColourScreenCommand(int code, const std::string& type)
{
    if (code != kNextColourTrainingMode)
        return BoardScanRunLink::ColourScreenCommand(code, type);
    // The step comes before the read, so the caller gets the mode just entered, not the one left.
    next_colour_training_mode();
    return get_colour_training_mode();
}

std::optional<int> TypeEditorRunForEngine::ClearErrorBoxes()
{
    clear_error_boxes();
    return 0;
}
