#pragma once
// The saved-image runs and the component code, joined: the colour measure's
// values reach the runs' statistics, and the runs reach the convexity
// graphs, the chip classifier's training mode and the colour training mode.
#include "engine/components/links/ComponentLinks.h"
#include "engine/inspection/links/SavedImageRunNeighbours.h"

class SavedImageRunsForComponents final : public SavedImageRunLink
{
public:
    void AddStatisticsValues(const int* values, int count) override;
    bool AutoImageRunActive() override;
};

class ComponentsForSavedImageRuns final : public SavedImageRunNeighbours
{
public:
    void ClearConvexityGraphs() override;
    bool DrawConvexityGraphs(int x, int y) override;
    void ChangeMvcTrainingMode(int mode) override;
    int ColourTrainingMode() override;
    void SetColourTrainingMode(int mode) override;
};
