// The older code's light modes and light maps, with the lights seen on a
// recording OPTO22 link.

#include "LightingFixture.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/lighting/legacy/LightMap.h"
#include "engine/lighting/legacy/LightingModuleInterface.h"
#include "engine/lighting/legacy/LightingSetters.h"
#include "engine/lighting/wiring/LightingForOlderCode.h"
#include "platform/lightline/SnapLight.h"
#include "platform/time/Clock.h"

#include <functional>

using namespace std::chrono_literals;
using kyv::testing::LightingWorkspace;
using kyv::testing::RecordingOpto22;
using kyv::testing::UnifiedMapStandIn;

namespace
{

// Each test starts with its own recorder. The recorder is declared before the installation, so the
// link is removed before the recorder is destroyed.
class LightModesTest : public ::testing::Test
{
protected:
    LightingWorkspace workspace;
    RecordingOpto22 opto;
    LinkInstallation<Opto22Link> installed = install_opto22_link(opto);
};

TEST_F(LightModesTest, PasteMachineSubModesThroughTheBuiltInTable)
{
    lighting_type = 1;
    // The result tells what happened: 1 when the lights were switched, 0 when the mask was already
    // on, -1 when the mode was refused.
    EXPECT_EQ(set_light_mode(6, 0), 1);
    EXPECT_EQ(set_light_mode(6, 1), 1);
    EXPECT_EQ(kyv::lightline::LastLightSubMode(), 1) << "the camera's light";
    EXPECT_EQ(set_light_mode(6, 2), 0); // the same mask again: nothing switched
    EXPECT_EQ(kyv::lightline::LastLightSubMode(), 2) << "the light is on all the same";
    // Three modes were set, but only two masks reached the outputs, because the third equals the
    // second.
    EXPECT_EQ(opto.lights, (std::vector<int>{3, 64}));
    // The application mode is the application plus the sub-mode: 6 + 2 = 8.
    EXPECT_EQ(app_mode_selection.current_app_mode, 8);
    EXPECT_EQ(app_mode_selection.current_light_type, 1);

    // Rows and columns the table lacks are refused.
    lighting_type = 3;
    EXPECT_EQ(set_light_mode(6, 0), -1);
    lighting_type = 0;
    // The table has rows 0 to 23, so application 24 is refused. So is 21 with sub-mode 3 below,
    // because 21 + 3 = 24 is past the end as well.
    EXPECT_EQ(set_light_mode(24, 0), -1);
    EXPECT_EQ(set_light_mode(21, 3), -1);
    EXPECT_EQ(opto.lights.size(), 2u);
    EXPECT_EQ(kyv::lightline::LastLightSubMode(), 2) << "a refused mode switches no light";
    reset_light_modes();
    EXPECT_EQ(kyv::lightline::LastLightSubMode(), kyv::lightline::kNoLightRecorded);
}

// The board code switches the fiducial lighting through its link once the
// lighting has installed its side; before that it has no answer.
TEST_F(LightModesTest, TheBoardCodeSwitchesTheFiducialLightingThroughItsLink)
{
    // A frame store that is present but says it does not handle lighting, so the switching has to
    // go to the OPTO22 outputs, where the test can see it.
    struct LightsNotFromTheFrameStore final : AcquisitionLink
    {
        bool FrameStorePresent() const override { return true; }
        std::optional<bool> FrameStoreHandlesLighting() const override { return false; }
    } frameStore;
    const LinkInstallation<AcquisitionLink> acquisition = install_acquisition_link(frameStore);
    ASSERT_EQ(ip_init(), 0);
    // Releases on the way out, even when a later check ends the test early. It is declared after
    // the acquisition link, so the release runs while that link is still installed.
    struct Disconnect
    {
        ~Disconnect() { ip_release(); }
    } disconnect;
    lighting_type = 1;
    // An empty answer, not 0, so a caller can tell "no lighting side installed" from "nothing had
    // to be switched".
    EXPECT_FALSE(lighting_link().SetFiducialLightingOn().has_value());
    EXPECT_TRUE(opto.lights.empty());

    kyv::lighting::LightingForBoard lighting;
    const LinkInstallation<LightingLink> board = install_lighting_link(lighting);
    EXPECT_EQ(lighting_link().SetFiducialLightingOn(), 1);
    EXPECT_EQ(opto.lights.size(), 1u);
    // Off has the same lights on this machine type: nothing more is switched.
    EXPECT_EQ(lighting_link().SetFiducialLightingOff(), 0);
    EXPECT_EQ(opto.lights.size(), 1u);
}

TEST_F(LightModesTest, LightMapFilesAsTheyAreRead)
{
    struct Case
    {
        const char* name;
        std::string file;
        std::function<void(int rows)> check;
    };
    // Six rows more than the table holds. The second number is 100 plus the row, so a stored row
    // can be recognised: row 23 must hold 123.
    std::string thirty;
    for (int row = 0; row < 30; ++row)
        thirty += "l " + std::to_string(row) + " " + std::to_string(100 + row) + " 7\n";
    const Case cases[] = {
        {"delay above 50", "d 75\n", [](int) { EXPECT_EQ(get_leds_delay(), 10); }},
        {"negative delay", "d -5\n", [](int) { EXPECT_EQ(get_leds_delay(), -5); }},
        {"thirty rows", "a 9\n" + thirty + "a 15\nd 3\nm 2\n",
         [](int rows)
         {
             // Reading stops at the 24th row. The "a 15", "d 3" and "m 2" that follow have no
             // effect, so the application stays at the 9 set before the rows.
             EXPECT_EQ(rows, 24);
             EXPECT_EQ(light_mode_table[23][1], 123);
             EXPECT_EQ(current_application, 9);
             EXPECT_EQ(lighting_type, 0);
             EXPECT_EQ(get_leds_delay(), 0);
         }},
        {"application clamped", "a 25\n", [](int) { EXPECT_EQ(current_application, 24); }},
        {"application rounded down", "a 7\n", [](int) { EXPECT_EQ(current_application, 6); }},
        {"missing numbers", "l 5\nl\nl 1 2 3\n",
         [](int rows)
         {
             // A line without numbers still uses up a row, so "l 1 2 3" ends up in row 2. Numbers
             // that are missing leave the table's earlier values in place.
             EXPECT_EQ(rows, 3);
             EXPECT_EQ(light_mode_table[0][0], 5);
             EXPECT_EQ(light_mode_table[0][1], 64); // left as it was
             EXPECT_EQ(light_mode_table[2][2], 3);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the built-in table, because a short line shows what was there
        // before. The delay is put back to 0 so that one case's delay cannot pass as the next
        // one's.
        reset_light_modes();
        set_leds_delay(0);
        workspace.Write("data/light_map.txt", "! comment\n" + c.file);
        const int rows = load_light_map();
        c.check(rows);
        // The fiducial-off mask is on; a following light mode of mask 0 switches nothing.
        EXPECT_EQ(current_light_mode, 0);
        EXPECT_EQ(std::string(light_map_path), "data/light_map.txt");
    }
    const std::size_t before = opto.lights.size();
    // The current mask is 0 after the loads, so a table entry of 0 asks for what is already on:
    // the result is 0 and nothing is recorded.
    light_mode_table[3][0] = 0;
    current_application = 3;
    EXPECT_EQ(set_light_mode(3, 0), 0);
    EXPECT_EQ(opto.lights.size(), before);
}

TEST_F(LightModesTest, MachineNameAndMissingMapGiveTheDefaults)
{
    // With no map file in the workspace, the machine name alone has to give application 6 and
    // lighting type 1.
    std::snprintf(older_config().machineName, sizeof older_config().machineName, "QM72");
    EXPECT_EQ(load_light_map(), 0);
    EXPECT_EQ(current_application, 6);
    EXPECT_EQ(lighting_type, 1);
    // Sets another name again, so that "QM72" does not carry over into tests that run later in the
    // same process.
    std::snprintf(older_config().machineName, sizeof older_config().machineName, "KT-4");
}

TEST_F(LightModesTest, ApplicationsAndSubModesCycle)
{
    // Applications advance in threes, 3 to 6 and 6 to 9. From 12 and from 21 the next one is 3
    // again.
    for (const auto& [from, to] : {std::pair{12, 3}, {0, 3}, {21, 3}, {3, 6}, {6, 9}})
    {
        current_application = from;
        next_application();
        EXPECT_EQ(current_application, to) << from;
    }
    // The mode seen is the application plus the step. Application 12 has three steps, 12 to 14,
    // and application 6 has two, after which each starts again.
    for (const auto& [application, modes] :
         {std::pair<int, std::vector<int>>{12, {12, 13, 14, 12}}, {6, {6, 7, 6, 7}}})
    {
        current_application = application;
        sub_mode_step = 0;
        std::vector<int> seen;
        for (std::size_t i = 0; i < modes.size(); ++i)
        {
            step_lighting_sub_mode();
            seen.push_back(app_mode_selection.current_app_mode);
        }
        EXPECT_EQ(seen, modes) << application;
    }
}

TEST_F(LightModesTest, FourthLightingByTheColourSwitchAndQuickSettersSkipTheDelay)
{
    struct Colour : OlderImageServices
    {
        bool ColourInspection() override { return true; }
    } colour;
    set_fourth_application_lighting();
    EXPECT_EQ(app_mode_selection.current_app_mode, 7); // mono: application 6, sub-mode 1
    {
        // The link lives only inside this block, so the colour answer is gone again for the checks
        // that follow.
        auto installed = install_older_image_services(colour);
        set_fourth_application_lighting();
    }
    EXPECT_EQ(app_mode_selection.current_app_mode, 6);
    // Mode 6 is reached here with sub-mode 3, as 3 + 3, while the mono case gave 7 as 6 + 1. The
    // mode alone would not show that the sub-mode changed.
    EXPECT_EQ(application_sub_mode, 3);

    kyv::timing::TestClock clock(0.0);
    kyv::timing::ThisThreadsClock scoped(clock);
    set_leds_delay(40);
    auto start = clock.SteadyNow();
    // No real mask equals -1, so the setter cannot take the shortcut for lights that are already
    // on, and the missing wait is really due to the quick setter.
    current_light_mode = -1;
    quick_set_primary_application_lighting();
    EXPECT_EQ(clock.SteadyNow(), start);
    // The quick setter must leave the configured delay as it was, or the ordinary setter below
    // would not wait its 40 ms.
    EXPECT_EQ(get_leds_delay(), 40);
    set_application_sub_mode_lighting(1);
    EXPECT_EQ(clock.SteadyNow() - start, 40ms);
    // Without a frame store the checked setters leave the lights alone.
    const std::size_t before = opto.lights.size();
    EXPECT_EQ(set_primary_application_lighting(), 0);
    EXPECT_EQ(opto.lights.size(), before);
}

TEST_F(LightModesTest, UnifiedMapGoesToTheControllerAndRefusesSubModesPastTheEnd)
{
    theMachineType = "QM72ii";
    LightingController_IO controller; // an LQC410 on a QM72ii machine
    // The controller is a local object, so the shared pointer must not delete it and has to be
    // cleared before the test ends.
    SetLightingControllerIO(MakeDevicePtr<LightingController_IO>(&controller, nullptr));
    UnifiedMapStandIn map;
    auto installed = install_inspection_run_lighting_link(map);
    // A decoy: had this file been read, the application would be 12 and not 3.
    workspace.Write("data/light_map.txt", "a 12\n");

    EXPECT_EQ(load_light_map(), 0);
    EXPECT_EQ(std::string(light_map_path), "data/unified_light_map.txt");
    EXPECT_EQ(map.readPaths, std::vector<std::string>{"data/unified_light_map.txt"});
    EXPECT_EQ(current_application, 3); // the light map was not read

    map.Add(3, "Components", {{"Primary", 1, 0, 1.0}, {"Second", 2, 0, 1.0}});
    map.Add(6, "Paste", {{"Low", 4, 0, 1.0}});
    // The answer is 0 although the mode was accepted, because the rings are switched by the
    // controller and not by the OPTO22 outputs. The recorded sub-mode on the next line shows the
    // acceptance.
    EXPECT_EQ(set_light_mode(3, 1), 0);
    EXPECT_EQ(kyv::lightline::LastLightSubMode(), 1);
    EXPECT_EQ(set_light_mode(3, 2), -1); // would be the paste application's line
    EXPECT_EQ(set_light_mode(9, 0), -1);
    EXPECT_EQ(kyv::lightline::LastLightSubMode(), 1) << "no line sent: the light stays";
    EXPECT_TRUE(opto.lights.empty());
    // Must come before the local controller goes out of scope, or later tests would reach a
    // destroyed object.
    SetLightingControllerIO(nullptr);
}

TEST_F(LightModesTest, TheModuleRecordInItsOrder)
{
    const LightingModuleInterface& record = lighting_module_interface();
    // Compares addresses, so an entry put in the wrong place in the record fails even when its
    // type fits.
    EXPECT_EQ(record.set_light_mode, &set_light_mode);
    EXPECT_EQ(record.find_light_mode_entry, &find_light_mode_entry);
    EXPECT_EQ(record.current_application, &current_application);
    EXPECT_EQ(record.light_mode_names[7], std::string("S_PasteHigh"));
    EXPECT_EQ(record.all_lights_off(), 0);
    // All lights off is sent to the outputs as mask 0 and is recorded as one switching.
    EXPECT_EQ(opto.lights, std::vector<int>{0});
    // Owners that are not there answer -1.
    EXPECT_EQ(record.measure_grey_grid("g", "w", "n", 0, 0, 0), -1);
    EXPECT_EQ(record.ring_light_statistics_test(), -1);
    EXPECT_EQ(record.aperture_gain(), nullptr);
    UnifiedApplicationEntries entries;
    EXPECT_EQ(record.copy_application_entries(3, entries), -1);
}

TEST(Opto22Link, NotConfiguredSwitchesNothing)
{
    // Without the fixture no OPTO22 link is installed. The two light setters then answer 0, while
    // opto_set_output answers 1.
    EXPECT_EQ(set_ring_lights(5), 0);
    EXPECT_EQ(set_lights(5), 0);
    EXPECT_EQ(opto_set_output("fidleds", 1), 1);
    EXPECT_EQ(get_lights_on_text(), "No lights on");
}

} // namespace
