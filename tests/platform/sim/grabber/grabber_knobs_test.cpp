// The simulated grabber's fault knobs, set through its table; the
// environment's lost scan is the lose-scan knob.

#include "platform/sim/grabber/SimulatedGrabber.h"
#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/vendor/grabber/FrameGrabberDriver.h"
#include "support/peers/FaultKnobCases.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using kyv::sim::SimulatedGrabber;
using kyv::testing::ExpectKnobCases;
using kyv::testing::ExpectKnobsRefuse;

// Tests here share the one SimulatedGrabber::Instance(), so the fixture resets it before and after
// each test. Reset also takes knob settings from the environment.
class GrabberKnobs : public ::testing::Test
{
protected:
    GrabberKnobs() { SimulatedGrabber::Instance().Reset(); }
    ~GrabberKnobs() override
    {
        // The variables go before the Reset: Reset reads them, so in the other order a
        // "grabber.silent=1" left by a test would be set again for the next.
        unsetenv("KYV_SIM_LOSE_SCAN");
        unsetenv(kyv::sim::kFaultsVariable);
        SimulatedGrabber::Instance().Reset();
    }
};

TEST_F(GrabberKnobs, EveryKnobShowsTheValueItWasGiven)
{
    SimulatedGrabber& grabber = SimulatedGrabber::Instance();
    // Each case is a knob, the text given and the text read back. The two can differ: fail-snaps
    // "3" comes back as "3 7" with its second number filled in, and "on" as "1".
    ExpectKnobCases(grabber.Knobs(), {{"driver-open-fails", "1", "1"},
                                      {"fail-snaps", "3", "3 7"},
                                      {"fail-snaps", "2 4", "2 4"},
                                      {"lose-lines", "11", "11"},
                                      {"lose-scan", "4", "4"},
                                      {"trigger-violation", "on", "1"},
                                      {"silent", "1", "1"},
                                      {"refuse-channel-state", "3 2", "3 2"},
                                      {"refuse-surface-index", "5", "5"}});
    EXPECT_NE(McOpenDriver("sim"), kMcOk); // the open fails as the knob says
    // Refused are negative counts, a number too many or too few, trailing letters and an empty
    // flag.
    ExpectKnobsRefuse(grabber.Knobs(), {{"fail-snaps", "-1"},
                                        {"fail-snaps", "1 2 3"},
                                        {"lose-lines", "-2"},
                                        {"lose-scan", "2x"},
                                        {"refuse-channel-state", "3"},
                                        {"silent", ""}});
}

TEST_F(GrabberKnobs, TheEnvironmentSetsTheKnobsAtPowerOn)
{
    setenv(kyv::sim::kFaultsVariable, "grabber.silent=1;grabber.lose-scan=3", 1);
    setenv("KYV_SIM_LOSE_SCAN", "5", 1); // the older variable maps onto the same knob
    SimulatedGrabber::Instance().Reset();
    EXPECT_EQ(SimulatedGrabber::Instance().Knobs().Value("silent"), "1");
    // Both variables set lose-scan, one to 3 and the other to 5; KYV_SIM_LOSE_SCAN wins.
    EXPECT_EQ(SimulatedGrabber::Instance().Knobs().Value("lose-scan"), "5");
    EXPECT_EQ(kyv::sim::EnvironmentFaultError("grabber"), "");
}

} // namespace
