#pragma once
// What the saved-image runs ask of the component code above them: the
// convexity graphs cleared before a run and drawn in place of the presence
// plot for "s" types, the chip classifier's training mode (the directory
// list's "t" line) and the colour training mode of a good/bad test. Until
// the engine program installs the link none of these is there (logged
// once): no graphs, the modes read 0 and are not switched.

#include "engine/frame/links/LinkSlot.h"

struct SavedImageRunNeighbours
{
    virtual ~SavedImageRunNeighbours() = default;
    virtual void ClearConvexityGraphs();
    // True when the graphs were drawn at (x, y).
    virtual bool DrawConvexityGraphs(int x, int y);
    virtual void ChangeMvcTrainingMode(int mode);
    virtual int ColourTrainingMode();
    virtual void SetColourTrainingMode(int mode);
};

SavedImageRunNeighbours& saved_image_run_neighbours();
LinkInstallation<SavedImageRunNeighbours>
install_saved_image_run_neighbours(SavedImageRunNeighbours& link);
