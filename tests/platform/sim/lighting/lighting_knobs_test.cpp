// The simulated lighting controller's fault knobs, set through its table.

#include "platform/sim/lighting/SimulatedLightingController.h"
#include "support/peers/FaultKnobCases.h"

#include <gtest/gtest.h>

TEST(LightingControllerKnobs, TheKnobsActAsTheirSetters)
{
    kyv::sim::SimulatedLightingController controller(kyv::sim::LightingControllerFamily::LQC410);
    // Cases run in order on one controller. "off" reads back as "0", while the noise text keeps
    // its backslash escape as typed.
    kyv::testing::ExpectKnobCases(
        controller.Knobs(),
        {{"silent", "1", "1"}, {"noise-before-reply", "x\\ry", "x\\ry"}, {"silent", "off", "0"}});
    // A switch takes no "2", and \z is no escape.
    kyv::testing::ExpectKnobsRefuse(controller.Knobs(),
                                    {{"silent", "2"}, {"noise-before-reply", "\\z"}});
}
