/*
 * Routes the saved-image runs' calls to component code through one slot, and defines what those
 * calls do while the base class answers. The defaults log and change nothing, so a mode set
 * through them is not read back later.
 */
#include "engine/inspection/links/SavedImageRunNeighbours.h"

#include "engine/frame/links/FeatureOff.h"

namespace
{

constinit LinkSlot<SavedImageRunNeighbours> neighboursSlot;

// A macro ignores the unnamed namespace around it and stays defined to the end of this source
// file.
#define NEIGHBOURS_OFF(what) KYV_FEATURE_OFF("saved image runs", "inspection", what)

} // namespace

void SavedImageRunNeighbours::ClearConvexityGraphs()
{
    NEIGHBOURS_OFF("convexity graphs");
}

bool SavedImageRunNeighbours::DrawConvexityGraphs(int, int)
{
    NEIGHBOURS_OFF("convexity graphs");
    // False tells the caller that nothing was drawn.
    return false;
}

void SavedImageRunNeighbours::ChangeMvcTrainingMode(int)
{
    NEIGHBOURS_OFF("chip classifier training mode");
}

int SavedImageRunNeighbours::ColourTrainingMode()
{
    NEIGHBOURS_OFF("colour training mode");
    return 0;
}

void SavedImageRunNeighbours::SetColourTrainingMode(int)
{
    NEIGHBOURS_OFF("colour training mode");
}

SavedImageRunNeighbours& saved_image_run_neighbours()
{
    return neighboursSlot.Get();
}

LinkInstallation<SavedImageRunNeighbours>
install_saved_image_run_neighbours(SavedImageRunNeighbours& link)
{
    return neighboursSlot.Install(link);
}
