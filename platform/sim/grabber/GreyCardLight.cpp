/*
 * Works out the grey of a lit card as its ambient grey plus what a light model gives. The
 * constructor sets the model's gain per ring; Grey then brings the model up to date before it
 * reads it.
 */
#include "platform/sim/grabber/GreyCardLight.h"

#include "platform/lightline/ControllerFrames.h"
#include "platform/sim/lighting/Lqc410Frame.h"

#include <algorithm>
#include <string>

namespace kyv::sim
{

GreyCardLight::GreyCardLight(const SceneGreyCard& card) : ambient_(card.ambient)
{
    for (int ring = 0; ring < LightModel::kRings; ++ring)
        model_.SetGain(ring, card.gains[static_cast<std::size_t>(ring)]);
}

double GreyCardLight::Grey()
{
    const std::lock_guard lock(mutex_);
    // Frames are applied when the grey is asked for, on top of the model kept from earlier calls.
    // The lock keeps two callers from updating the model at once. An ambient 40 with a model grey
    // of 230 gives 255, not 270.
    for (const std::string& frame : kyv::lightline::ControllerFramesAfter(framesSeen_))
        ApplyLqc410Light(ParseLqc410Frame(frame), model_);
    return std::min(ambient_ + model_.Grey(), 255.0);
}

} // namespace kyv::sim
