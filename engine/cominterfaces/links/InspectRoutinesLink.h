#pragma once
// What the IInspect object asks of owners that install themselves later:
// the chip classifier's switch of training mode with its training sets, and
// the older code's inspect-all runs that train the classifiers on a known
// good and a known bad board. Until an owner installs the link each is "not
// available", logged once: the mode is switched without saving or loading
// training sets, and no board is inspected.

#include "engine/frame/links/LinkSlot.h"

#include <array>
#include <optional>
#include <string>

struct InspectRoutinesLink
{
    virtual ~InspectRoutinesLink() = default;

    // The training mode becomes `mode` modulo 4; the training sets of the
    // old mode are saved and those of the new one loaded.
    virtual void SetTrainingMode(int mode);

    // Every occurrence of the device type (the whole board without one) is
    // inspected after the fiducials are located: as a good board at the
    // front line position, or as a bad one at the back line position with
    // the classifier logic reversed (refused without the dual-line set-up).
    // The control object's waits may throw its wait outcome.
    virtual void InspectAllAsGood(const std::optional<std::string>& deviceType);
    virtual void InspectAllAsBad(const std::optional<std::string>& deviceType);

    // ---- saved-image routines (off-line inspection) ----
    // Inspects the saved images of the image directory one after another
    // with the five display-all options, from `position` on; where a later
    // call resumes, or negative when the run ended and its log was written.
    // Without an owner the position comes back unchanged.
    virtual int InspectSavedImages(const std::array<int, 5>& options, int position, int choice);
    // Shows the saved images of the current component one after another.
    virtual void AnimateSavedImages();
    // ---- end of saved-image routines ----
};

InspectRoutinesLink& inspect_routines_link();
LinkInstallation<InspectRoutinesLink> install_inspect_routines_link(InspectRoutinesLink& link);
