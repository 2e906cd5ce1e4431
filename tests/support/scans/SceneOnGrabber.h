#pragma once
// A synthesised board's scene as the simulated grabber's scene at power-on,
// back to the plain power-on scene when the object goes.

#include "tools/roadworld/AcquisitionWorld.h"

#include <cstdlib>
#include <filesystem>

namespace kyv::testing
{

class SceneOnGrabber
{
public:
    explicit SceneOnGrabber(const std::filesystem::path& scene)
    {
        setenv("KYV_SIM_SCENE", scene.c_str(), 1);
        kyv::sim::SimulatedGrabber::Instance().Reset();
    }
    ~SceneOnGrabber()
    {
        unsetenv("KYV_SIM_SCENE");
        kyv::sim::SimulatedGrabber::Instance().Reset();
    }
    SceneOnGrabber(const SceneOnGrabber&) = delete;
    SceneOnGrabber& operator=(const SceneOnGrabber&) = delete;
};

} // namespace kyv::testing
