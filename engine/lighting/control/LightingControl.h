#pragma once
// The acquisition's view of the machine's switchable lights, built from the
// Lighting section of the inspection-unit configuration: lighting
// controllers (the devices that switch lights), lights (a name, the id its
// controller switches it by, and that controller) and lighting scenarios
// (named lists of lights switched together; each acquisition channel names
// one).
//
// No lock and no thread: the acquisition control initialises, switches and
// releases it from one thread at a time. Lights and scenarios point into the
// maps of the same control and stay valid until its Release.

#include "engine/frame/config/ConfigSection.h"
#include "engine/lighting/control/ScenarioControllers.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kyv::lighting
{

class LightBase
{
public:
    virtual ~LightBase() = default;
    virtual const std::string& GetName() const = 0;
    virtual bool Switch(bool on) = 0;
};

} // namespace kyv::lighting

class Light final : public kyv::lighting::LightBase
{
public:
    Light(std::string name, std::string id, scenarios::LightingController* controller);
    const std::string& GetName() const override { return name_; }
    // The controller's SetLight with this light's id; its result.
    bool Switch(bool on) override;
    const std::string& GetId() const { return id_; }

private:
    std::string name_;
    std::string id_;
    scenarios::LightingController* controller_; // not owned
};

namespace kyv::lighting
{

class LightingScenarioBase
{
public:
    virtual bool Switch(bool on) = 0;
    virtual const std::vector<Light*>& GetLights() const = 0;

protected:
    ~LightingScenarioBase() = default;
};

} // namespace kyv::lighting

class LightingScenario final : public kyv::lighting::LightingScenarioBase
{
public:
    LightingScenario(std::string name, std::vector<Light*> lights);
    // Each light in turn; true whatever they answer.
    bool Switch(bool on) override;
    const std::vector<Light*>& GetLights() const override { return lights_; }
    const std::string& GetName() const { return name_; }

private:
    std::string name_;
    std::vector<Light*> lights_; // not owned
};

using ScenarioMap = std::map<std::string, std::unique_ptr<LightingScenario>>;

namespace kyv::lighting
{

class LightingControlBase
{
public:
    virtual ~LightingControlBase() = default;
    virtual bool Initialise(ConfigSectionPtr lightingSection) = 0;
    virtual bool Release() = 0;
    virtual bool SetFiducialLeds(bool on) = 0;
    virtual bool AllOff() = 0;
    virtual const ScenarioMap& GetScenarios() const = 0;
    virtual Light* GetLight(const std::string& name) const = 0;
};

} // namespace kyv::lighting

class LightingControl final : public kyv::lighting::LightingControlBase
{
public:
    ~LightingControl() override;

    // Builds the controllers, lights and scenarios; false (nothing kept) for
    // an invalid section, a second call, or a step that finds nothing.
    bool Initialise(ConfigSectionPtr lightingSection) override;
    // Releases and deletes everything built; false when not initialised.
    bool Release() override;
    // The initialised flag; the argument is not used.
    bool SetFiducialLeds(bool on) override;
    // The serial LQC410's rings and lasers off when there is one; otherwise
    // every controller's AllOff. False when not initialised.
    bool AllOff() override;
    const ScenarioMap& GetScenarios() const override { return scenarios_; }
    Light* GetLight(const std::string& name) const override;

    bool IsInitialised() const { return initialised_; }
    const std::map<std::string, std::unique_ptr<scenarios::LightingController>>& Controllers() const
    {
        return controllers_;
    }

private:
    bool LoadControllers(ConfigSection& section);
    bool LoadLights(ConfigSection& section);
    bool LoadScenarios(ConfigSection& section);
    void ReleaseAll(bool logged);

    bool initialised_ = false;
    std::map<std::string, std::unique_ptr<Light>> lights_;
    ScenarioMap scenarios_;
    std::map<std::string, std::unique_ptr<scenarios::LightingController>> controllers_;
};
