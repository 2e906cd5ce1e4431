// The MEI stage and strobe on the simulated motion controller: a scan that
// follows a height profile sends its Z values along the path, and the strobe
// loads the spacing of one scan line into the compare output.

#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/acquisition/stage/MEIStageControl.h"
#include "engine/acquisition/stage/ScanSense.h"
#include "engine/acquisition/strobe/MEIStrobeControl.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/frame/config/ConfigSectionDocuments.h"

#include "engine/machineio/StageFixture.h"
#include "engine/machineio/legacy/mei/MeiDriverState.h"

namespace
{

using kyv::sim::Controller;

class MeiStageTest : public stage_test::StageTest
{
protected:
    ConfigSectionPtr Section(const std::string& xml)
    {
        static int files = 0;
        const std::string name = "mei" + std::to_string(++files) + ".xml";
        kyv::testing::TempDrives::WriteFile(drives.DriveC() / "cfg" / name,
                                            "<Config><S>" + xml + "</S></Config>");
        ClearConfigDocumentCache();
        ConfigSectionPtr root = XMLConfig::Load("c:\\cfg\\" + name);
        return root ? root->GetSection("/Config/S") : ConfigSectionPtr();
    }
};

TEST_F(MeiStageTest, AProfileScanFollowsZWithTheStrobeAtOneScanLine)
{
    StartMei();
    ASSERT_EQ(xy_home(), 0);
    set_xy_origin(0, 0);
    set_z_limits(-100000, 100000);
    MEIStageControl stage;
    ASSERT_TRUE(
        stage.Initialise(Section("<Type>MEI</Type><MEI><MotionStep>2000</MotionStep></MEI>")));
    EXPECT_EQ(stage.GetMotionStep(), 2000);
    MEIStrobeControl strobe;
    ASSERT_TRUE(strobe.Initialise(Section("<Type>MEI</Type><MEI><PulseEvery>100</"
                                          "PulseEvery><PulseDuration>5</PulseDuration></MEI>")));

    ComputedProfile profile;
    profile.SetPoints({{0, 0, 100}, {0, 10000, 1100}});
    stage.SetProfile(&profile);
    ASSERT_TRUE(stage.MoveToPoint(0, 0, true));
    theScanSenseNegative = 0;
    ASSERT_TRUE(strobe.On(20)); // one scan line of 20 microns
    ASSERT_TRUE(stage.StartScan(0, 5000, 100000, true));
    // The compare output runs every scan line of the scan.
    EXPECT_EQ(mei_state().pulseSpacing, 20 * mei_state().countsPerMicron);
    EXPECT_EQ(Controller().PulseWindow().at(0), 20 * mei_state().countsPerMicron);
    // Homing Z at the stage's start-up leaves the scan axis's pulse
    // reference alone: one pulse per scan line of the 5000 microns.
    EXPECT_EQ(Controller().Pulses().count, 5000 / 20);
    ASSERT_TRUE(strobe.Off());
    EXPECT_EQ(Controller().Pulses().count, 5000 / 20);

    const kyv::sim::MotionStartRecord start = Controller().Starts().back();
    const auto& elements = start.params.pathElements;
    // 5000 microns in steps of 2000: three segments, Z at the profile's
    // heights along the way.
    ASSERT_EQ(elements.size(), 3u);
    const double z[] = {100, 300, 500};
    for (std::size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ(elements[i].point[2], -4.0 * z[i]) << i;
    EXPECT_EQ(strobe.GetCurrentSpacing(), 100);
}

} // namespace
