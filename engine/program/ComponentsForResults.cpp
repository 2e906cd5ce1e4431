#include "engine/program/ComponentsForResults.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/classifier/TrainingModes.h"

int ComponentsForResults::MvcTrainingMode()
{
    return get_mvc_training_mode();
}

std::optional<std::pair<int, int>> ComponentsForResults::ErrorBoxCentre()
{
    int x = 0, y = 0;
    if (get_error_box_centre(&x, &y) == 0)
        return std::nullopt;
    return std::make_pair(x, y);
}
