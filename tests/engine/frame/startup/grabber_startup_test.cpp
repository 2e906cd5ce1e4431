// The frame-store start-up step with the frame grabber on the simulated
// grabber and camera.

#include "support/engine/EngineStartupFixture.h"

#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/sim/grabber/SimulatedGrabber.h"
#include "platform/time/Clock.h"

using kyv::sim::SimulatedCamera;
using kyv::sim::SimulatedGrabber;
using kyv::testing::EngineStartupTest;
using S = kyv::testing::SimulatedInstallation;

namespace
{

class GrabberStartupTest : public EngineStartupTest
{
protected:
    GrabberStartupTest()
    {
        SimulatedCamera::Instance().Reset();
        SimulatedGrabber::Instance().Reset();
        installation_.keys["KT-4\\FrameStore"] = {{"Type", S::Text("euresys")},
                                                  {"Active", S::Text("Sim")}};
        installation_.keys["KT-4\\FrameStore\\Sim"] = {{"IntegrationTime", S::Number(25000)}};
    }
    ~GrabberStartupTest() override
    {
        object_.ReleaseKT4();
        SimulatedGrabber::Instance().Reset();
        SimulatedCamera::Instance().Reset();
    }

    // The camera's pauses of seconds pass at once.
    kyv::timing::TestClock clock_{0.0};
    kyv::timing::ScopedClock scopedClock_{clock_};
};

TEST_F(GrabberStartupTest, StartsOnTheGrabber)
{
    WriteInstallation();
    EXPECT_EQ(Start(), 0);
    CGlobalInfo* info = TheGlobalInfo();
    ASSERT_NE(info, nullptr);
    auto* grabber = dynamic_cast<CEuresysFS*>(info->GetFrameStore());
    ASSERT_NE(grabber, nullptr);
    EXPECT_TRUE(grabber->IsInitialised());
    EXPECT_EQ(grabber->GetWidth(), S::kImageWidth);
    EXPECT_EQ(grabber->GetHeight(), S::kImageHeight);
    EXPECT_EQ(SimulatedGrabber::Instance().Counts().driverOpens, 1);
    EXPECT_EQ(SimulatedGrabber::Instance().Counts().driverCloses, 0);
}

TEST_F(GrabberStartupTest, FailedTestSnapsAreRetriedWithReleaseWaitAndReset)
{
    WriteInstallation();
    // Each failed test snap is three refused starts: two failed Initialises.
    SimulatedGrabber::Instance().RefuseChannelState(kMcChannelActive, 6);
    EXPECT_EQ(Start(), 0);
    const kyv::sim::GrabberCounts counts = SimulatedGrabber::Instance().Counts();
    EXPECT_EQ(counts.driverCloses, 2); // two release-and-wait cycles
    EXPECT_EQ(counts.driverOpens, 3);
    // One camera reset by the step (after the second failure); the
    // Initialises reset the camera three times themselves.
    EXPECT_EQ(SimulatedCamera::Instance().ResetCount(), 4);
    auto* grabber = dynamic_cast<CEuresysFS*>(TheGlobalInfo()->GetFrameStore());
    ASSERT_NE(grabber, nullptr);
    EXPECT_TRUE(grabber->IsInitialised());
}

} // namespace
