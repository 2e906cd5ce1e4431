/*
 * Checks the two adapters that give the acquisition its lighting: one passes the light mode number
 * of the older code through an installed link, the other finds scenarios in a lighting control by
 * name. Neither test needs a device, since the mode is a plain number and the scenario has no
 * lights.
 */
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/lighting/control/LightingControl.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/program/acquisition/LightingForAcquisition.h"

#include <gtest/gtest.h>

namespace
{

// The light mode outlives a single test, so it is reset at both ends.
class LightModeForAcquisitionTest : public ::testing::Test
{
protected:
    LightModeForAcquisitionTest() { reset_light_modes(); }
    ~LightModeForAcquisitionTest() override { reset_light_modes(); }
};

TEST_F(LightModeForAcquisitionTest, ReadsAndStoresTheOlderCodesCurrentLightMode)
{
    set_current_light_mode_number(5);
    // Until a link is installed the answer is empty, even though a mode is set.
    EXPECT_FALSE(light_mode_link().CurrentLightMode().has_value());

    LightModeForAcquisition lights;
    // Declared after lights, so the installation ends before the object it refers to.
    const LinkInstallation<LightModeLink> installed = install_light_mode_link(lights);
    EXPECT_EQ(light_mode_link().CurrentLightMode(), 5);
    light_mode_link().SetCurrentLightMode(0);
    EXPECT_EQ(get_current_light_mode_number(), 0);
}

// Holds scenarios without controllers, as an initialised control would.
class ScenarioHolder final : public kyv::lighting::LightingControlBase
{
public:
    ScenarioHolder()
    {
        scenarios_.emplace("Ring",
                           std::make_unique<LightingScenario>("Ring", std::vector<Light*>{}));
    }
    bool Initialise(ConfigSectionPtr) override { return true; }
    bool Release() override { return true; }
    bool SetFiducialLeds(bool) override { return true; }
    bool AllOff() override { return true; }
    const ScenarioMap& GetScenarios() const override { return scenarios_; }
    Light* GetLight(const std::string&) const override { return nullptr; }

private:
    ScenarioMap scenarios_;
};

TEST(LightingScenarioLookup, FindsTheControlsScenariosByExactName)
{
    ScenarioHolder lighting;
    LightingScenarioLookup lookup(lighting);
    LightingScenario* found = lookup.FindScenario("Ring");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), "Ring");
    // Names differing only in case, and the empty name, give null.
    EXPECT_EQ(lookup.FindScenario("ring"), nullptr);
    EXPECT_EQ(lookup.FindScenario(""), nullptr);
}

} // namespace
