// The simulated camera's fault knobs, set through its table.

#include "platform/sim/camera/SimulatedCamera.h"
#include "support/peers/FaultKnobCases.h"

#include <gtest/gtest.h>

namespace
{

using kyv::sim::SimulatedCamera;

// The camera is one shared instance, so it is reset on both sides of a test; otherwise a knob set
// here would still act in the next test.
class CameraKnobs : public ::testing::Test
{
protected:
    CameraKnobs() { SimulatedCamera::Instance().Reset(); }
    ~CameraKnobs() override { SimulatedCamera::Instance().Reset(); }
    SimulatedCamera& camera = SimulatedCamera::Instance();
};

// The third column is the value read back: decimal 21 comes back as 0x15. The library-present row
// stays at 0 while reply returns to normal, which the check after the table relies on.
TEST_F(CameraKnobs, TheReplyKnobTakesTheThreeReplyModes)
{
    kyv::testing::ExpectKnobCases(camera.Knobs(), {{"reply", "silent", "silent"},
                                                   {"reply", "0x42", "0x42"},
                                                   {"reply", "21", "0x15"},
                                                   {"library-present", "0", "0"},
                                                   {"reply", "normal", "normal"}});
    EXPECT_FALSE(camera.LibraryPresent());
    kyv::testing::ExpectKnobsRefuse(
        camera.Knobs(),
        {{"reply", "0x100"}, {"reply", "loud"}, {"reply", "0x"}, {"library-present", "2"}});
    // A fixed byte set through the table is the reply.
    std::string error;
    ASSERT_TRUE(camera.Knobs().Set("reply", "0x42", error));
    // The check byte is the XOR of identifier, length and data, here 0xC9. A valid frame would
    // otherwise be acknowledged with 0x06.
    const std::uint8_t frame[] = {0x02, 0xC7, 0x01, 0x0F, 0xC7 ^ 0x01 ^ 0x0F, 0x03};
    camera.Receive(frame, sizeof frame);
    EXPECT_EQ(camera.TakeReply(8), std::vector<std::uint8_t>{0x42});
}

} // namespace
