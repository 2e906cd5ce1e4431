#pragma once
// The light on a scene's grey card: the card's gains lit by the LQC410
// frames the engine sent its lighting controller (set currents and ring
// selects, platform/lightline), so the grey follows the currents the engine
// sets, as the real card follows the controller's output. The older
// controllers' channel frames light nothing here.

#include "platform/sim/lighting/LightModel.h"
#include "platform/sim/scene/BoardScene.h"

#include <cstdint>
#include <mutex>

namespace kyv::sim
{

class GreyCardLight
{
public:
    explicit GreyCardLight(const SceneGreyCard& card);

    // The card's grey under the light the engine has set so far.
    double Grey();

private:
    std::mutex mutex_;
    LightModel model_;
    double ambient_ = 0;
    std::uint64_t framesSeen_ = 0;
};

} // namespace kyv::sim
