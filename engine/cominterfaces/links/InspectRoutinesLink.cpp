/*
 * Supplies the fallback inspect routines and the slot into which an owner installs its own link.
 * Of the fallbacks only the training mode has an effect, because it is forwarded to the
 * classifier's mode switch; the others just log.
 */
#include "engine/cominterfaces/links/InspectRoutinesLink.h"

#include "engine/components/classifier/MvcModeSwitch.h"
#include "engine/results/ResultsLog.h"

namespace
{

constinit LinkSlot<InspectRoutinesLink> inspectRoutinesSlot;

} // namespace

void InspectRoutinesLink::SetTrainingMode(int mode)
{
    set_mvc_training_mode(mode);
}

void InspectRoutinesLink::InspectAllAsGood(const std::optional<std::string>&)
{
    KYV_RESULTS_OFF_ONCE("the inspect-all run as a good board");
}

void InspectRoutinesLink::InspectAllAsBad(const std::optional<std::string>&)
{
    KYV_RESULTS_OFF_ONCE("the inspect-all run as a bad board");
}

int InspectRoutinesLink::InspectSavedImages(const std::array<int, 5>&, int position, int)
{
    KYV_RESULTS_OFF_ONCE("the inspection of saved images one by one");
    // A negative result would tell the caller that the run ended and its log was written, and
    // neither happened here.
    return position;
}

void InspectRoutinesLink::AnimateSavedImages()
{
    KYV_RESULTS_OFF_ONCE("the animation of saved component images");
}

InspectRoutinesLink& inspect_routines_link()
{
    return inspectRoutinesSlot.Get();
}

LinkInstallation<InspectRoutinesLink> install_inspect_routines_link(InspectRoutinesLink& link)
{
    return inspectRoutinesSlot.Install(link);
}
