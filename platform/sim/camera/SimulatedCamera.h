#pragma once
// The simulated line-scan camera at the far end of the Camera Link serial
// channel (port 0). It reads the command frames of both camera models it can
// stand for: the A501k form (02, identifier, length, payload, check, 03) and
// the A402k register write (01, descriptor 04, length, two address bytes,
// data, check, 03). A frame whose layout or check byte is wrong, or which is
// of the other model's form, is answered 0x15; a good one is applied and
// answered 0x06. Register reads are not simulated (answered 0x15).
//
// The camera keeps what it was told: window of interest, integration time,
// mode and the laser-line algorithm values; a reset command clears them.
// Fault knobs make it stay silent or answer a given byte.

#include "platform/sim/knobs/FaultKnobs.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace kyv::sim
{

enum class CameraModel
{
    A501k = 1,
    A402k = 2,
};

enum class ReplyMode
{
    Normal,    // 0x06 for a good frame, 0x15 otherwise
    Silent,    // no reply at all (the reader times out)
    FixedByte, // always the fixed reply byte
};

struct WindowOfInterest
{
    std::optional<std::uint32_t> start;
    std::optional<std::uint32_t> height;
    std::optional<std::uint32_t> width;
};

class SimulatedCamera
{
public:
    static constexpr std::uint8_t kAcknowledge = 0x06;
    static constexpr std::uint8_t kRefuse = 0x15;

    // The camera on port 0.
    static SimulatedCamera& Instance();

    // Back to power-on: model A501k, normal replies, library present, no
    // values, no pending reply, counters 0; then the knobs KYV_SIM_FAULTS
    // sets for "camera" (as at the camera's first use in a process).
    void Reset();

    // The fault knobs as one table: reply and library-present.
    FaultKnobs<SimulatedCamera> Knobs() { return {*this, FaultKnobRows()}; }
    static std::span<const FaultKnobRow<SimulatedCamera>> FaultKnobRows();

    void SetModel(CameraModel model);
    CameraModel Model() const;
    void SetReplyMode(ReplyMode mode, std::uint8_t fixedByte = 0);
    // Without the library, LoadSerialLibrary("clseremc") finds nothing.
    void SetLibraryPresent(bool present);
    bool LibraryPresent() const;

    // The serial channel, as the library functions use it.
    void Receive(const std::uint8_t* bytes, std::size_t length);
    // Up to `room` reply bytes; none when nothing is pending.
    std::vector<std::uint8_t> TakeReply(std::size_t room);

    // The last value written to an A501k command identifier or an A402k
    // register address (payload bytes least significant first).
    std::optional<std::uint32_t> Value(std::uint32_t identifierOrAddress) const;
    // The model's 3-D window (A501k: 0xC2 start, 0xC0 height, 0xAB width;
    // A402k: 0x1051, 0x1031, 0x1021).
    WindowOfInterest Window() const;
    // A501k 0xA6 (microseconds), A402k 0x150D (camera clock units).
    std::optional<std::uint32_t> IntegrationTime() const;
    // A501k 0xA0, A402k 0x1401.
    std::optional<std::uint32_t> Mode() const;
    // The algorithm values: A501k 0xC7 threshold, 0xC6 precision; A402k the
    // registers 0x5001 .. 0x50D1.
    std::map<std::uint32_t, std::uint32_t> AlgorithmValues() const;

    int ResetCount() const;
    int FramesAccepted() const;
    int FramesRefused() const;
    // Every frame received, in order.
    std::vector<std::vector<std::uint8_t>> ReceivedFrames() const;

private:
    SimulatedCamera();

    // The frame's settings when it is a good write of the current model.
    bool ApplyFrame(const std::vector<std::uint8_t>& frame);
    bool ApplyA501kFrame(const std::vector<std::uint8_t>& frame);
    bool ApplyA402kFrame(const std::vector<std::uint8_t>& frame);
    void Store(std::uint32_t key, const std::uint8_t* bytes, std::size_t count);
    void Reply(bool good);

    mutable std::mutex m_mutex;
    CameraModel m_model = CameraModel::A501k;
    ReplyMode m_replyMode = ReplyMode::Normal;
    std::uint8_t m_fixedByte = 0;
    bool m_libraryPresent = true;
    std::map<std::uint32_t, std::uint32_t> m_values;
    std::deque<std::uint8_t> m_reply;
    std::vector<std::vector<std::uint8_t>> m_frames;
    int m_resetCount = 0;
    int m_accepted = 0;
    int m_refused = 0;
};

} // namespace kyv::sim
