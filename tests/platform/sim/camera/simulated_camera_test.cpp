/*
 * Sends register frames to the simulated camera through the serial library's functions, then reads
 * the camera's own state to see what it kept. SerialPort carries one frame out and its reply back,
 * while A402kWrite and A501kWrite build valid frames for the two models. The camera is a single
 * shared instance, which the fixture resets around each test. After a reset it takes A501k frames,
 * so a test that sends A402k frames must call SetModel first.
 */
#include "platform/sim/camera/SimulatedCamera.h"
#include "platform/vendor/camlink/CameraLinkSerial.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using kyv::sim::CameraModel;
using kyv::sim::ReplyMode;
using kyv::sim::SimulatedCamera;

// Talks to the camera through the library's own functions.
class SerialPort
{
public:
    // The loaded library is dereferenced at once, so the simulated library must be present when a
    // SerialPort is made.
    SerialPort()
    {
        library = *kyv::camlink::LoadSerialLibrary("CLSEREMC");
        EXPECT_EQ(library.clSerialInit(0, &reference), kyv::camlink::kSerialOk);
    }
    ~SerialPort() { library.clSerialClose(reference); }

    // Sends the frame; the reply bytes (none when the camera stayed silent).
    Bytes Send(Bytes frame)
    {
        // Goes in as the number of bytes offered and comes back as the number written, which is
        // why it is compared with the frame size afterwards.
        unsigned long length = frame.size();
        EXPECT_EQ(
            library.clSerialWrite(reference, reinterpret_cast<char*>(frame.data()), &length, 1000),
            kyv::camlink::kSerialOk);
        EXPECT_EQ(length, frame.size());
        char reply[8] = {};
        // Goes in as the buffer size and comes back as the number of bytes read. A timeout must go
        // with zero bytes, and the returned vector is then empty.
        unsigned long room = sizeof reply;
        const int result = library.clSerialRead(reference, reply, &room, 500);
        EXPECT_EQ(result == kyv::camlink::kSerialTimeout, room == 0);
        return Bytes(reply, reply + room);
    }

    kyv::camlink::SerialLibrary library;
    void* reference = nullptr;
};

// Adds the check byte and the end byte to an A402k register write.
Bytes A402kWrite(std::uint16_t address, Bytes data)
{
    // The address travels low byte first, so 0x5021 goes out as 21 50. The length is one byte and
    // counts the data only.
    Bytes frame{0x01, 0x04, static_cast<std::uint8_t>(data.size()),
                static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
    frame.insert(frame.end(), data.begin(), data.end());
    // The XOR skips the start byte. Writing 0x0F to 0x5021 gives 04^01^21^50^0F = 7B, so the whole
    // frame is 01 04 01 21 50 0F 7B 03.
    std::uint8_t check = 0;
    for (std::size_t i = 1; i < frame.size(); ++i)
        check ^= frame[i];
    frame.push_back(check);
    frame.push_back(0x03);
    return frame;
}

// Same check and end bytes as the A402k frame, but with start byte 0x02 and a one-byte identifier
// ahead of the length in place of descriptor and address.
Bytes A501kWrite(std::uint8_t identifier, Bytes payload)
{
    Bytes frame{0x02, identifier, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    std::uint8_t check = 0;
    for (std::size_t i = 1; i < frame.size(); ++i)
        check ^= frame[i];
    frame.push_back(check);
    frame.push_back(0x03);
    return frame;
}

class SimulatedCameraTest : public ::testing::Test
{
protected:
    SimulatedCameraTest() { SimulatedCamera::Instance().Reset(); }
    ~SimulatedCameraTest() override { SimulatedCamera::Instance().Reset(); }
    SimulatedCamera& camera = SimulatedCamera::Instance();
};

// Values are sent low byte first: 52 03 is 0x0352 = 850, and B4 10 00 00 is 0x10B4 = 4276.
TEST_F(SimulatedCameraTest, KeepsWhatAnA402kIsTold)
{
    camera.SetModel(CameraModel::A402k);
    SerialPort port;
    const Bytes ack{0x06};
    EXPECT_EQ(port.Send(A402kWrite(0x1051, {0x52, 0x03})), ack); // window start 850
    EXPECT_EQ(port.Send(A402kWrite(0x1031, {0x20, 0x00})), ack); // window height 32
    EXPECT_EQ(port.Send(A402kWrite(0x1021, {0x30, 0x09})), ack); // width 2352
    EXPECT_EQ(port.Send(A402kWrite(0x150D, {0xB4, 0x10, 0x00, 0x00})), ack);
    EXPECT_EQ(port.Send(A402kWrite(0x1401, {0x05})), ack);
    EXPECT_EQ(port.Send(A402kWrite(0x5021, {0x0F})), ack);
    EXPECT_EQ(port.Send(A402kWrite(0x5031, {0x78})), ack);
    EXPECT_EQ(camera.Window().start, 850u);
    EXPECT_EQ(camera.Window().height, 32u);
    EXPECT_EQ(camera.Window().width, 2352u);
    EXPECT_EQ(camera.IntegrationTime(), 4276u);
    EXPECT_EQ(camera.Mode(), 5u);
    // The exact match also shows that window, integration time and mode writes are not kept among
    // the algorithm values.
    EXPECT_EQ(camera.AlgorithmValues(),
              (std::map<std::uint32_t, std::uint32_t>{{0x5021, 15}, {0x5031, 120}}));

    EXPECT_EQ(port.Send(A402kWrite(0x0B01, {0x00})), ack); // reset
    EXPECT_EQ(camera.ResetCount(), 1);
    EXPECT_FALSE(camera.Mode());
    EXPECT_TRUE(camera.AlgorithmValues().empty());
}

TEST_F(SimulatedCameraTest, KeepsWhatAnA501kIsTold)
{
    SerialPort port;
    const Bytes ack{0x06};
    EXPECT_EQ(port.Send(A501kWrite(0xC2, {0xF4, 0x01})), ack);
    EXPECT_EQ(port.Send(A501kWrite(0xC0, {0x40})), ack);
    EXPECT_EQ(port.Send(A501kWrite(0xA6, {0x96, 0x00, 0x00})), ack);
    EXPECT_EQ(port.Send(A501kWrite(0xA0, {0x0D})), ack);
    EXPECT_EQ(port.Send(A501kWrite(0xC7, {0x0F})), ack);
    EXPECT_EQ(camera.Window().start, 500u);
    EXPECT_EQ(camera.Window().height, 64u);
    EXPECT_EQ(camera.IntegrationTime(), 150u);
    EXPECT_EQ(camera.Mode(), 13u);
    EXPECT_EQ(camera.AlgorithmValues().at(0xC7), 15u);
    // This reset frame is spelled out whole; its check byte is 42^02^CF^07 = 88.
    EXPECT_EQ(port.Send({0x02, 0x42, 0x02, 0xCF, 0x07, 0x88, 0x03}), ack);
    EXPECT_EQ(camera.ResetCount(), 1);
    // Five settings and the reset itself: a reset sent as a frame does not clear this count.
    EXPECT_EQ(camera.FramesAccepted(), 6);
}

// Each bad frame starts as a copy of a good one, must be answered with 0x15 and must leave no
// value behind. The good frame sent last shows that refusals do not put the camera out of step.
TEST_F(SimulatedCameraTest, RefusesFramesWithAWrongLayoutOrCheckByte)
{
    camera.SetModel(CameraModel::A402k);
    SerialPort port;
    const Bytes good = A402kWrite(0x5021, {0x0F});
    std::vector<Bytes> bad;
    Bytes checkWrong = good;
    // Index 6 is the check byte, after five header bytes and one data byte.
    checkWrong[6] ^= 0x01;
    bad.push_back(checkWrong);
    Bytes endWrong = good;
    endWrong.back() = 0x04;
    bad.push_back(endWrong);
    Bytes startWrong = good;
    startWrong[0] = 0x02;
    bad.push_back(startWrong);
    Bytes readDescriptor = good;
    readDescriptor[1] = 0x0C; // a read
    bad.push_back(readDescriptor);
    bad.push_back(Bytes(good.begin(), good.end() - 1)); // cut short
    Bytes longer = good;
    longer.push_back(0x00);
    bad.push_back(longer);
    for (const Bytes& frame : bad)
        EXPECT_EQ(port.Send(frame), Bytes{0x15});
    EXPECT_EQ(camera.FramesRefused(), static_cast<int>(bad.size()));
    EXPECT_TRUE(camera.AlgorithmValues().empty());
    EXPECT_EQ(port.Send(good), Bytes{0x06});
}

// The knobs alter only the answer: a silent camera still stores the value, and a fixed byte
// replaces the usual 0x06 even for a valid frame.
TEST_F(SimulatedCameraTest, FaultKnobsSilenceOrChangeTheReply)
{
    SerialPort port;
    camera.SetReplyMode(ReplyMode::Silent);
    EXPECT_TRUE(port.Send(A501kWrite(0xC7, {0x0F})).empty());
    EXPECT_EQ(camera.Value(0xC7), 15u); // the setting still arrived
    camera.SetReplyMode(ReplyMode::FixedByte, 0x42);
    EXPECT_EQ(port.Send(A501kWrite(0xC7, {0x10})), Bytes{0x42});
}

TEST_F(SimulatedCameraTest, TheLibraryHasOnePortAndCanBeMissing)
{
    auto library = kyv::camlink::LoadSerialLibrary("clseremc");
    ASSERT_TRUE(library);
    void* reference = nullptr;
    EXPECT_EQ(library->clSerialInit(1, &reference), kyv::camlink::kSerialInvalidIndex);
    EXPECT_FALSE(kyv::camlink::LoadSerialLibrary("other"));
    // Presence is looked at on every load, so the earlier successful load does not keep the
    // library available.
    camera.SetLibraryPresent(false);
    EXPECT_FALSE(kyv::camlink::LoadSerialLibrary("clseremc"));
}

} // namespace
