/*
 * Two adapters join the component code and the saved-image runs in opposite directions: one feeds
 * values and the run's state to the components, the other lets the runs drive graphs and training
 * modes. Both forward at once and keep nothing.
 */
#include "engine/program/board/SavedImageRunsForEngine.h"

#include "engine/components/classifier/MvcModeSwitch.h"
#include "engine/components/colour/ColourTrainingMode.h"
#include "engine/components/joints/measures/JointGraphs.h"
#include "engine/inspection/legacy/savedimages/RunStatistics.h"
#include "engine/inspection/legacy/savedimages/SavedImageRuns.h"

void SavedImageRunsForComponents::AddStatisticsValues(const int* values, int count)
{
    add_statistics_values(values, count);
}

bool SavedImageRunsForComponents::AutoImageRunActive()
{
    return auto_image_run_active();
}

void ComponentsForSavedImageRuns::ClearConvexityGraphs()
{
    clear_convexity_graphs();
}

bool ComponentsForSavedImageRuns::DrawConvexityGraphs(int x, int y)
{
    // Only a positive result counts as drawn; 0 and negative values both give false.
    return draw_convexity_graphs(x, y) > 0;
}

void ComponentsForSavedImageRuns::ChangeMvcTrainingMode(int mode)
{
    change_mvc_training_mode(mode, 0, 0);
}

int ComponentsForSavedImageRuns::ColourTrainingMode()
{
    return get_colour_training_mode();
}

void ComponentsForSavedImageRuns::SetColourTrainingMode(int mode)
{
    set_colour_training_mode(mode);
}
