// The simulated PLCs' fault knobs, set through their tables.

#include "platform/sim/plc/SimulatedPlc.h"
#include "platform/sim/plc/SimulatedWidthPlc.h"
#include "support/peers/FaultKnobCases.h"

#include <gtest/gtest.h>

using kyv::testing::ExpectKnobCases;
using kyv::testing::ExpectKnobsRefuse;

// Runs each simulator's knob table through shared case lists, first of knobs with values it must
// take, then of values it must refuse. Control bytes are written as escapes, so the default
// trailer reads as a star and a backslash r.
TEST(PlcKnobs, TheMachineIOPlcsKnobsActAsTheirSetters)
{
    kyv::sim::SimulatedPlc plc;
    EXPECT_EQ(plc.Knobs().Value("trailer"), "*\\r");
    ExpectKnobCases(plc.Knobs(), {{"silent", "1", "1"},
                                  {"corrupt-next-input-packet", "1", "1"},
                                  {"garbage", "\\x00\\xff", "\\x00\\xff"},
                                  {"trailer", "*\\r\\n", "*\\r\\n"},
                                  {"stuck-input", "10", "10"}});
    // Four input words of 16 bits make bits 0 to 63, so 64 is the first past the end.
    ExpectKnobsRefuse(plc.Knobs(), {{"silent", "yes"}, {"trailer", "\\x4"}, {"stuck-input", "64"}});
}

TEST(PlcKnobs, TheWidthPlcsKnobsActAsTheirSetters)
{
    kyv::sim::SimulatedWidthPlc plc;
    ExpectKnobCases(plc.Knobs(), {{"result-code", "13", "13"},
                                  {"confirmation", "", ""},
                                  {"extra-confirmations", "2", "2"},
                                  {"silent-after-confirmation", "1", "1"},
                                  {"noise-before-result", "@@", "@@"}});
    // Both lie just out of range: five digits, and a count below zero.
    ExpectKnobsRefuse(plc.Knobs(), {{"result-code", "10000"}, {"extra-confirmations", "-1"}});
}
