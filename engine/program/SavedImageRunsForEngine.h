#pragma once
// The saved-image runs and the component code, joined: the colour measure's
// values reach the runs' statistics, and the runs reach the convexity
// graphs, the chip classifier's training mode and the colour training mode.
// The inspect interface's run over the image folder and its animation of a
// component's saved images are the saved-image tools'.

#include "engine/cominterfaces/links/InspectRoutinesLink.h"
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

// Only the saved-image routines: the training runs of the link stay its own
// answers.
class SavedImageRoutinesForInspect final : public InspectRoutinesLink
{
public:
    int InspectSavedImages(const std::array<int, 5>& options, int position, int choice) override;
    void AnimateSavedImages() override;
};
