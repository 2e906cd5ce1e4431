#pragma once
// The inspect interface's routines on the older board code: the inspect-all
// runs that train the classifiers on a known good board (front line) and a
// known bad one (back line, logic reversed), the run over the saved image
// folder and the animation of a component's saved images. The training
// mode's switch keeps the link's own answer.

#include "engine/cominterfaces/links/InspectRoutinesLink.h"

class InspectRoutinesForEngine final : public InspectRoutinesLink
{
public:
    void InspectAllAsGood(const std::optional<std::string>& deviceType) override;
    void InspectAllAsBad(const std::optional<std::string>& deviceType) override;
    int InspectSavedImages(const std::array<int, 5>& options, int position, int choice) override;
    void AnimateSavedImages() override;
};
