// The simulated motion controller's fault knobs, set through its table and
// from the environment at power-on.

#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/motion/MotionSimulator.h"
#include "platform/vendor/motion/MotionControllerCalls.h"
#include "support/peers/FaultKnobCases.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using kyv::sim::Controller;
using kyv::testing::ExpectKnobCases;
using kyv::testing::ExpectKnobsRefuse;

// Controller() is one object shared by the tests, so it is reset on the way in and on the way out;
// no knob set here reaches the next test.
class MotionKnobs : public ::testing::Test
{
protected:
    MotionKnobs() { Controller().Reset(); }
    ~MotionKnobs() override
    {
        // Unset first: a reset reads the variable again and would bring its faults back.
        unsetenv(kyv::sim::kFaultsVariable);
        Controller().Reset();
    }
};

TEST_F(MotionKnobs, KnobsSetThroughTheTableActAsTheirSetters)
{
    const MpiControl control = mpiControlCreate(0, 0);
    ASSERT_EQ(mpiControlInitMethod(control, "20021212.1.7.1"), 0);
    // The amplifier has to be on beforehand, or the check after the emergency stop would prove
    // nothing.
    mpiMotorAmpEnableSet(mpiMotorCreate(control, 0), 1);
    ASSERT_TRUE(Controller().AmpEnabled(0));
    // A fail-call setting is the call's name, the code it returns, how many calls to skip and how
    // many to fail. The last case therefore lets one mpiAxisCreate through and fails the two after
    // it.
    ExpectKnobCases(Controller().Knobs(),
                    {{"emergency-stop", "on", "1"},
                     {"drive-fault", "1", "1"},
                     {"position-error", "true", "1"},
                     {"stall", "1", "1"},
                     {"drive-fault", "0", "0"},
                     {"fail-call", "mpiAxisCreate -7 1 2", "mpiAxisCreate -7 1 2"}});
    EXPECT_FALSE(Controller().AmpEnabled(0));    // the emergency stop switched it off
    EXPECT_NE(mpiAxisCreate(control, 0).id, 0u); // skipped
    // The knob reads back what is left: the skip is used up, both failures are still to come.
    EXPECT_EQ(Controller().Knobs().Value("fail-call"), "mpiAxisCreate -7 0 2");
    EXPECT_EQ(mpiAxisCreate(control, 1).id, 0u); // the failures answer no handle
    EXPECT_EQ(mpiAxisCreate(control, 2).id, 0u);
    // Once the last failure is spent the knob falls back to "none" by itself.
    EXPECT_EQ(Controller().Knobs().Value("fail-call"), "none");
    // A count of -1 is accepted by both knobs, and a home-fault given without a count gets 1, so
    // "2" reads back as "2 1".
    ExpectKnobCases(Controller().Knobs(),
                    {{"fail-call", "mpiMotionStart 5 0 -1", "mpiMotionStart 5 0 -1"},
                     {"fail-call", "none", "none"},
                     {"home-fault", "2", "2 1"},
                     {"home-fault", "0 -1", "0 -1"},
                     {"home-fault", "none", "none"}});
    // A count of 0 is refused, as are a missing code, a negative first number for home-fault and a
    // third number.
    ExpectKnobsRefuse(Controller().Knobs(), {{"stall", "sometimes"},
                                             {"fail-call", "mpiMotionStart"},
                                             {"fail-call", "mpiMotionStart 5 0 0"},
                                             {"home-fault", "1 0"},
                                             {"home-fault", "-1"},
                                             {"home-fault", "1 2 3"}});
}

TEST_F(MotionKnobs, PowerOnTakesTheEnvironmentsSettingsOfTheController)
{
    // Entries are separated by semicolons and prefixed with their device. The grabber's entry is
    // no error for "motion", and the unknown "wobble" is reported without keeping stall from being
    // set.
    setenv(kyv::sim::kFaultsVariable, "motion.stall=1;grabber.silent=1;motion.wobble=1", 1);
    Controller().Reset();
    EXPECT_EQ(Controller().Knobs().Value("stall"), "1");
    EXPECT_EQ(kyv::sim::EnvironmentFaultError("motion"), "unknown fault knob 'wobble'");
    unsetenv(kyv::sim::kFaultsVariable);
    Controller().Reset();
    EXPECT_EQ(Controller().Knobs().Value("stall"), "0");
}

} // namespace
