/*
 * Builds three linked maps from a configuration section and switches lights through them. Loading
 * goes from controllers to lights to scenarios, because each step looks up names in the map filled
 * just before it. Switching runs the other way: a scenario calls its lights, and each light passes
 * its id to its controller. The links are plain pointers into the maps, so release empties them in
 * the reverse order of loading. The initialised flag goes up only after all three steps succeed,
 * and until then the public calls for switching off and for finding a light do nothing.
 */
#include "engine/lighting/control/LightingControl.h"

#include "engine/frame/log/FileLog.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/lighting/device/LightingControllerIO.h"

namespace
{

void Trace(const std::string& text, bool isError = false)
{
    TraceInspectionUnit("LightingControl", text, isError);
}

// The type is compared exactly, so "plc" gets the null controller, as does an empty type. The
// result is never null, which is why LoadControllers uses it without a test.
std::unique_ptr<scenarios::LightingController> MakeController(const std::string& type)
{
    if (type == "Default")
        return std::make_unique<scenarios::DefaultLightingController>();
    if (type == "PLC")
        return std::make_unique<scenarios::PLCLightingController>();
    return std::make_unique<scenarios::NullLightingController>();
}

} // namespace

Light::Light(std::string name, std::string id, scenarios::LightingController* controller)
    : name_(std::move(name)), id_(std::move(id)), controller_(controller)
{
}

// The controller pointer is not tested here; LoadLights creates a light only with a controller it
// found in the map.
bool Light::Switch(bool on)
{
    return controller_->SetLight(id_, on);
}

LightingScenario::LightingScenario(std::string name, std::vector<Light*> lights)
    : name_(std::move(name)), lights_(std::move(lights))
{
}

bool LightingScenario::Switch(bool on)
{
    // The answers are dropped, so a light that refuses does not keep the later ones from being
    // switched.
    for (Light* light : lights_)
        light->Switch(on);
    return true;
}

LightingControl::~LightingControl()
{
    // After a failed Initialise the flag is still down and the maps are already empty, so this
    // call then does nothing.
    Release();
}

bool LightingControl::Initialise(ConfigSectionPtr lightingSection)
{
    // A second call is turned away before any map is cleared, so pointers to lights and scenarios
    // already handed out stay valid.
    if (!lightingSection || !lightingSection->IsValid() || initialised_)
        return false;
    Trace("Initialising Lighting");
    if (!LoadControllers(*lightingSection) || !LoadLights(*lightingSection) ||
        !LoadScenarios(*lightingSection))
    {
        // What was built is never switched: it goes at once.
        ReleaseAll(false);
        // The flag was never raised, so Initialise may be tried again with another section.
        return false;
    }
    initialised_ = true;
    return true;
}

bool LightingControl::LoadControllers(ConfigSection& section)
{
    Trace("Initialising lighting controllers");
    const ConfigSectionList sections =
        section.GetSections("LightingControllers/LightingController");
    if (sections.empty())
    {
        Trace("No lighting controllers found", true);
        return false;
    }
    controllers_.clear();
    for (const ConfigSectionPtr& element : sections)
    {
        const std::string name = element->GetName();
        const std::string type = element->GetStringValue("Type");
        std::unique_ptr<scenarios::LightingController> controller = MakeController(type);
        Trace("Controller=" + name + ", Type=" + type);
        if (!controller->Initialise(element))
        {
            Trace("Error initialising controller", true);
            continue; // released and deleted here, never entered
        }
        Trace("Initialised OK");
        // The name is looked up before emplace, because emplace may take over the pointer even
        // when the key exists, and the else branch still needs it.
        if (controllers_.count(name) == 0)
            controllers_.emplace(name, std::move(controller));
        else
            controller->Release(); // the name is taken: the first one stays
    }
    // True even when no controller was entered. The lights that name a missing controller are then
    // skipped one by one.
    return true;
}

bool LightingControl::LoadLights(ConfigSection& section)
{
    Trace("Initialising Lights");
    const ConfigSectionList sections = section.GetSections("Lights/Light");
    if (sections.empty())
    {
        Trace("No Lights found", true);
        return false;
    }
    lights_.clear();
    for (const ConfigSectionPtr& element : sections)
    {
        const std::string name = element->GetName();
        const std::string id = element->GetStringValue("Id");
        const std::string controllerName = element->GetStringValue("LightingController");
        const auto controller = controllers_.find(controllerName);
        Trace("Creating Light=" + name + ", Id=" + id + ", Controller=" + controllerName);
        if (controller == controllers_.end())
        {
            // A light without its controller is left out, but the step goes on; scenarios that
            // list it will report it as not found.
            Trace("Associated Controller=" + controllerName + " NOT found", true);
            continue;
        }
        // The light keeps the raw pointer. Map entries do not move when others are added, so it
        // holds until the controllers are cleared. The first light of a name wins.
        if (lights_.count(name) == 0)
            lights_.emplace(name, std::make_unique<Light>(name, id, controller->second.get()));
    }
    Trace("Lights Initialised OK");
    return true;
}

bool LightingControl::LoadScenarios(ConfigSection& section)
{
    Trace("Initialising LightingScenarios");
    const ConfigSectionList sections = section.GetSections("LightingScenarios/LightingScenario");
    if (sections.empty())
    {
        Trace("No Scenarios found", true);
        return false;
    }
    scenarios_.clear();
    for (const ConfigSectionPtr& element : sections)
    {
        const std::string name = element->GetName();
        // An empty name is only reported; the scenario is still created and stored under the empty
        // key.
        if (name.empty())
            Trace("Scenario has no name", true);
        Trace("Creating Scenario=" + name);
        const ConfigSectionList entries = element->GetSections("Lights/Light");
        if (entries.empty())
        {
            // A scenario that lists no lights is skipped, while one whose listed lights are all
            // unknown is still created, with an empty list.
            Trace("Scenario has no associated Lights", true);
            continue;
        }
        // Holds the lights that were found, in the order of the configuration: entries A, B and C
        // with B unknown give A and C, and Switch goes through them in that order.
        std::vector<Light*> lights;
        lights.reserve(entries.size());
        for (const ConfigSectionPtr& entry : entries)
        {
            const std::string lightName = entry->GetName();
            const auto light = lights_.find(lightName);
            if (light == lights_.end())
            {
                Trace("Associated Light=" + lightName + " not found");
                continue;
            }
            Trace("Associated Light=" + lightName + " found OK");
            lights.push_back(light->second.get());
        }
        Trace("Scenario=" + name + " created OK");
        if (scenarios_.count(name) == 0)
            scenarios_.emplace(name, std::make_unique<LightingScenario>(name, std::move(lights)));
    }
    // Entries can be present and still all be skipped, so the result is checked again here.
    if (scenarios_.empty())
    {
        Trace("No LightingScenarios Created", true);
        return false;
    }
    Trace(std::to_string(scenarios_.size()) + " LightingScenarios Created");
    return true;
}

void LightingControl::ReleaseAll(bool logged)
{
    // Scenarios point to lights and lights to controllers: in this order.
    if (logged)
        Trace("Releasing LightingScenarios");
    scenarios_.clear();
    if (logged)
        Trace("Releasing Lights");
    lights_.clear();
    if (logged)
        Trace("Releasing Lighting Controllers");
    // Controllers are released while they still exist. The destructors of the default and PLC
    // types call Release again, which finds the flag down and does nothing.
    for (auto& [name, controller] : controllers_)
        controller->Release();
    controllers_.clear();
}

bool LightingControl::Release()
{
    // Makes a repeated call harmless, such as the destructor's after an explicit Release.
    if (!initialised_)
        return false;
    ReleaseAll(true);
    initialised_ = false;
    return true;
}

bool LightingControl::SetFiducialLeds(bool /*on*/)
{
    return initialised_;
}

bool LightingControl::AllOff()
{
    if (!initialised_)
        return false;
    // A serial controller takes precedence: when there is one, the configured controllers are not
    // asked at all. Types other than "LQC410" get no command here, yet the answer is still true.
    if (LightingController_IO* serial = TheLightingControllerIO())
    {
        if (serial->GetLightingControllerType() == "LQC410")
            serial->SetLightingRingsAndLasersForQM(false);
        return true;
    }
    for (auto& [name, controller] : controllers_)
        controller->AllOff();
    return true;
}

// Returns null before initialisation and for an unknown name. The map keeps ownership, so the
// pointer must not be used after Release.
Light* LightingControl::GetLight(const std::string& name) const
{
    if (!initialised_)
        return nullptr;
    const auto light = lights_.find(name);
    return light == lights_.end() ? nullptr : light->second.get();
}
