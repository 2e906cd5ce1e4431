/*
 * Plays the camera's side of the serial link. Receive logs each frame, lets ApplyFrame check it
 * against the current model's layout, stores the written value in m_values and queues an answer
 * according to the reply mode; TakeReply later drains that queue. The getters then look up the
 * keys that belong to the current model. One mutex guards all of this state: public methods take
 * it, while the private helpers expect it to be held already.
 */
#include "platform/sim/camera/SimulatedCamera.h"

#include "platform/sim/knobs/EnvironmentFaults.h"

namespace kyv::sim
{

namespace
{

constexpr std::uint8_t kA501kStart = 0x02;
constexpr std::uint8_t kA402kStart = 0x01;
constexpr std::uint8_t kFrameEnd = 0x03;
// Register write, two address bytes, check byte present.
constexpr std::uint8_t kA402kWriteDescriptor = 0x04;

constexpr std::uint32_t kA501kReset = 0x42;
constexpr std::uint32_t kA402kReset = 0x0B01;

// XOR of the bytes from first up to but not including end; both frame forms start at index 1,
// leaving out the start byte. For the A501k frame 02 A6 01 05 A2 03 it covers A6, 01 and 05, which
// gives A2.
std::uint8_t Check(const std::vector<std::uint8_t>& frame, std::size_t first, std::size_t end)
{
    std::uint8_t check = 0;
    for (std::size_t i = first; i < end; ++i)
        check ^= frame[i];
    return check;
}

std::optional<std::uint32_t> Find(const std::map<std::uint32_t, std::uint32_t>& values,
                                  std::uint32_t key)
{
    const auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

} // namespace

SimulatedCamera& SimulatedCamera::Instance()
{
    static SimulatedCamera camera;
    static FirstUse environment;
    environment.Once([] { ApplyEnvironmentFaults(camera.Knobs(), "camera"); });
    return camera;
}

SimulatedCamera::SimulatedCamera() = default;

void SimulatedCamera::Reset()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_model = CameraModel::A501k;
    m_replyMode = ReplyMode::Normal;
    m_fixedByte = 0;
    m_libraryPresent = true;
    m_values.clear();
    m_reply.clear();
    m_frames.clear();
    m_resetCount = 0;
    m_accepted = 0;
    m_refused = 0;
    // The knob setters lock m_mutex themselves and std::mutex is not recursive, so applying the
    // knobs with the lock still held would deadlock. The order also matters: the knobs must come
    // after the defaults, or these would overwrite them.
    lock.unlock();
    ApplyEnvironmentFaults(Knobs(), "camera");
}

void SimulatedCamera::SetModel(CameraModel model)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored values, pending replies and counters stay as they are. Both models share m_values, so
    // a switch only changes which frames are accepted and which keys the getters look up.
    m_model = model;
}

CameraModel SimulatedCamera::Model() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model;
}

void SimulatedCamera::SetReplyMode(ReplyMode mode, std::uint8_t fixedByte)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replyMode = mode;
    m_fixedByte = fixedByte;
}

void SimulatedCamera::SetLibraryPresent(bool present)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_libraryPresent = present;
}

bool SimulatedCamera::LibraryPresent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_libraryPresent;
}

void SimulatedCamera::Receive(const std::uint8_t* bytes, std::size_t length)
{
    // One lock spans logging, applying and answering, so another thread cannot see a frame's reply
    // before its values. The frame is logged before it is judged, so ReceivedFrames also holds the
    // refused ones.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::uint8_t> frame(bytes, bytes + length);
    m_frames.push_back(frame);
    const bool good = ApplyFrame(frame);
    if (good)
        ++m_accepted;
    else
        ++m_refused;
    Reply(good);
}

void SimulatedCamera::Reply(bool good)
{
    switch (m_replyMode)
    {
    case ReplyMode::Normal:
        m_reply.push_back(good ? kAcknowledge : kRefuse);
        break;
    case ReplyMode::Silent:
        break;
    case ReplyMode::FixedByte:
        m_reply.push_back(m_fixedByte);
        break;
    }
}

std::vector<std::uint8_t> SimulatedCamera::TakeReply(std::size_t room)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::uint8_t> bytes;
    // Bytes beyond room stay queued for the next call, in order. A room of 0 takes nothing, which
    // the serial read reports as a time-out even when a reply is pending.
    while (!m_reply.empty() && bytes.size() < room)
    {
        bytes.push_back(m_reply.front());
        m_reply.pop_front();
    }
    return bytes;
}

bool SimulatedCamera::ApplyFrame(const std::vector<std::uint8_t>& frame)
{
    if (frame.empty())
        return false;
    if (m_model == CameraModel::A501k)
        return frame[0] == kA501kStart && ApplyA501kFrame(frame);
    return frame[0] == kA402kStart && ApplyA402kFrame(frame);
}

bool SimulatedCamera::ApplyA501kFrame(const std::vector<std::uint8_t>& frame)
{
    // 02 id n payload[n] check 03; a length with bit 7 set is a read.
    if (frame.size() < 5 || (frame[2] & 0x80) != 0)
        return false;
    const std::size_t n = frame[2];
    // The size is compared first, so the end and check bytes are only indexed once they are known
    // to exist. With n = 1 the frame must be 6 bytes, the check at index 4 and the end byte at
    // index 5.
    if (frame.size() != n + 5 || frame[n + 4] != kFrameEnd ||
        Check(frame, 1, n + 3) != frame[n + 3])
        return false;
    const std::uint32_t identifier = frame[1];
    // A reset must still be a well-formed frame, but its payload is ignored and nothing is stored
    // for it. The frame log, counters and queued replies survive.
    if (identifier == kA501kReset)
    {
        m_values.clear();
        ++m_resetCount;
        return true;
    }
    Store(identifier, frame.data() + 3, n);
    return true;
}

bool SimulatedCamera::ApplyA402kFrame(const std::vector<std::uint8_t>& frame)
{
    // 01 04 n addr_lo addr_hi data[n] check 03.
    if (frame.size() < 7 || frame[1] != kA402kWriteDescriptor)
        return false;
    // n counts the data bytes only, not the two address bytes. In 01 04 02 0D 15 10 27 29 03, n is
    // 2 and the size 9, the address is 0x0D | 0x15 << 8 = 0x150D, and the check over indexes 1 to
    // 6 is 29.
    const std::size_t n = frame[2];
    if (frame.size() != n + 7 || frame[n + 6] != kFrameEnd ||
        Check(frame, 1, n + 5) != frame[n + 5])
        return false;
    const std::uint32_t address =
        static_cast<std::uint32_t>(frame[3]) | (static_cast<std::uint32_t>(frame[4]) << 8);
    if (address == kA402kReset)
    {
        m_values.clear();
        ++m_resetCount;
        return true;
    }
    Store(address, frame.data() + 5, n);
    return true;
}

void SimulatedCamera::Store(std::uint32_t key, const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t value = 0;
    // Bytes 10 27 become 0x2710, which is 10000. Bytes after the fourth are ignored, as they would
    // not fit 32 bits, and an empty payload stores 0 rather than leaving the key unset.
    for (std::size_t i = 0; i < count && i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    m_values[key] = value;
}

std::optional<std::uint32_t> SimulatedCamera::Value(std::uint32_t identifierOrAddress) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find(m_values, identifierOrAddress);
}

WindowOfInterest SimulatedCamera::Window() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A member stays empty until its key has been written since the last reset, so a window can be
    // partly set.
    if (m_model == CameraModel::A501k)
        return {Find(m_values, 0xC2), Find(m_values, 0xC0), Find(m_values, 0xAB)};
    return {Find(m_values, 0x1051), Find(m_values, 0x1031), Find(m_values, 0x1021)};
}

std::optional<std::uint32_t> SimulatedCamera::IntegrationTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find(m_values, m_model == CameraModel::A501k ? 0xA6 : 0x150D);
}

std::optional<std::uint32_t> SimulatedCamera::Mode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find(m_values, m_model == CameraModel::A501k ? 0xA0 : 0x1401);
}

std::map<std::uint32_t, std::uint32_t> SimulatedCamera::AlgorithmValues() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::map<std::uint32_t, std::uint32_t> values;
    for (const auto& [key, value] : m_values)
    {
        const bool algorithm = m_model == CameraModel::A501k ? (key == 0xC6 || key == 0xC7)
                                                             : (key >= 0x5001 && key <= 0x50D1);
        if (algorithm)
            values[key] = value;
    }
    return values;
}

int SimulatedCamera::ResetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resetCount;
}

int SimulatedCamera::FramesAccepted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accepted;
}

int SimulatedCamera::FramesRefused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused;
}

std::vector<std::vector<std::uint8_t>> SimulatedCamera::ReceivedFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

} // namespace kyv::sim
