// The simulated U500 board's and port board's fault knobs, set through
// their tables.

#include "platform/sim/portboard/PortBoardSimulator.h"
#include "platform/sim/u500/U500Simulator.h"
#include "platform/vendor/motion/U500LibraryCalls.h"
#include "platform/vendor/portio/PortIoDriverCalls.h"
#include "support/peers/FaultKnobCases.h"

#include <gtest/gtest.h>

namespace
{

using kyv::sim::PortBoard;
using kyv::sim::U500Board;
using kyv::testing::ExpectKnobCases;
using kyv::testing::ExpectKnobsRefuse;

// Both boards are reached through global accessors and keep their state between calls, so they are
// reset before and after each test. A knob left set here would otherwise act on the next test that
// uses a board.
class BoardKnobs : public ::testing::Test
{
protected:
    BoardKnobs()
    {
        U500Board().Reset();
        PortBoard().Reset();
    }
    ~BoardKnobs() override
    {
        U500Board().Reset();
        PortBoard().Reset();
    }
};

TEST_F(BoardKnobs, TheU500KnobsActAsTheirSetters)
{
    // Each row is a knob, the text given and the text read back: decimal 16384 is 0x4000, so it
    // returns as 0x00004000. The fail-call row comes last because its failure stays armed for the
    // open below.
    ExpectKnobCases(U500Board().Knobs(), {{"fault-bits-x", "0x40", "0x00000040"},
                                          {"fault-bits-z", "16384", "0x00004000"},
                                          {"stuck-on-limit", "1", "1"},
                                          {"drives-refuse-enable", "on", "1"},
                                          {"refresh-latency", "250", "250"},
                                          {"fail-call", "1 1", "1 1 0 1"}});
    EXPECT_EQ(U500Board().FaultBits(2), 0x4000u);
    EXPECT_EQ(u500lib_open(0), nullptr); // the open's failure answers no board
    // The failed open used up the one armed failure, so this check has to follow it.
    EXPECT_EQ(U500Board().Knobs().Value("fail-call"), "none");
    // 0x1FFFFFFFF needs 33 bits, one more than the eight hex digits hold.
    ExpectKnobsRefuse(U500Board().Knobs(), {{"fault-bits-y", "0x1FFFFFFFF"},
                                            {"fault-bits-y", "-1"},
                                            {"refresh-latency", "-5"},
                                            {"fail-call", "open 0"}});
}

TEST_F(BoardKnobs, ThePortBoardKnobsActAsTheirSetters)
{
    // The rows run on one board, and the last leaves the driver absent for the open that follows.
    ExpectKnobCases(PortBoard().Knobs(), {{"fail-driver-calls", "1 2", "1 2"},
                                          {"fail-driver-calls", "none", "none"},
                                          {"fail-driver-calls", "0 -1", "0 -1"},
                                          {"driver-present", "0", "0"}});
    EXPECT_EQ(port_io_open(kPortIoDeviceName).id, 0); // the driver is absent
    ExpectKnobsRefuse(
        PortBoard().Knobs(),
        {{"fail-driver-calls", "1"}, {"fail-driver-calls", "1 0"}, {"driver-present", "yes"}});
}

} // namespace
