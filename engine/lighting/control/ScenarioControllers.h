#pragma once
// The devices behind a group of lights of the lighting control: one per
// LightingController element of its configuration, chosen by the element's
// Type: "Default" (OPTO22 and machine outputs named by a table), "PLC" (the
// machine output whose name is the light id) or anything else (a null
// controller that switches nothing). They live in their own namespace, apart
// from the serial LightingController_IO.

#include "engine/frame/config/ConfigSection.h"

#include <map>
#include <string>
#include <vector>

namespace scenarios
{

class LightingController
{
public:
    virtual ~LightingController() = default;
    virtual bool Initialise(ConfigSectionPtr section) = 0;
    virtual bool Release() = 0;
    virtual bool SetFiducialLeds(bool on) = 0;
    virtual bool SetLight(const std::string& id, bool on) = 0;
    virtual bool SetLights(const std::vector<std::string>& ids, bool on) = 0;
    virtual bool AllOff() = 0;
};

// Switches the outputs its table names for a light id; acts only while
// initialised and in fiducial-LED mode. Its table stays empty (nothing in
// the configuration fills it), so its lights report false.
class DefaultLightingController final : public LightingController
{
public:
    ~DefaultLightingController() override;
    bool Initialise(ConfigSectionPtr section) override;
    bool Release() override;
    bool SetFiducialLeds(bool on) override;
    bool SetLight(const std::string& id, bool on) override;
    bool SetLights(const std::vector<std::string>& ids, bool on) override;
    bool AllOff() override;

    bool IsReady() const { return initialised_ && fiducialLedMode_; }

private:
    void SwitchOutput(const std::string& output, bool on);

    std::map<std::string, std::string> table_; // light id -> output name
    bool initialised_ = false;
    bool fiducialLedMode_ = false;
};

// Switches the machine output named by the light id.
class PLCLightingController final : public LightingController
{
public:
    ~PLCLightingController() override;
    bool Initialise(ConfigSectionPtr section) override;
    bool Release() override;
    bool SetFiducialLeds(bool on) override;
    bool SetLight(const std::string& id, bool on) override;
    bool SetLights(const std::vector<std::string>& ids, bool on) override;
    bool AllOff() override;

private:
    bool initialised_ = false;
};

// Accepts everything and switches nothing.
class NullLightingController final : public LightingController
{
public:
    bool Initialise(ConfigSectionPtr) override { return true; }
    bool Release() override { return true; }
    bool SetFiducialLeds(bool) override { return true; }
    bool SetLight(const std::string&, bool) override { return true; }
    bool SetLights(const std::vector<std::string>&, bool) override { return true; }
    bool AllOff() override { return true; }
};

} // namespace scenarios
