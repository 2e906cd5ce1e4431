// LightingController_IO: the exchange with the controller: sends, queries
// and replies, and the value senders of both families.

#include "engine/lighting/device/LightingControllerIO.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/lighting/device/OperationTrace.h"
#include "engine/lighting/device/ReplyReader.h"
#include "engine/lighting/legacy/LightModes.h"
#include "platform/lightline/ControllerFrames.h"
#include "platform/time/Clock.h"

#include <chrono>

using namespace kyv::lighting;

namespace
{

constexpr std::size_t kLogCopyRoom = 200;
// Applies to each character read, not to the whole reply. A query that meets only silence takes
// about 3 x 500 ms of waiting, 2 x 250 ms between attempts and 3 x 100 ms in bounces, 2300 ms in
// all, with the line locked throughout.
constexpr int kReplyTimeoutMs = 500;
constexpr int kQueryAttempts = 3;
constexpr std::chrono::milliseconds kQueryPause{250};
constexpr std::chrono::milliseconds kBouncePause{100};
constexpr std::chrono::milliseconds kFramePause{50};
constexpr std::chrono::milliseconds kNormalFramePause{10};

// Ring codes of the older light mode, by flag position.
constexpr int kOlderRingCodes[] = {64, 32, 16, 8, 1, 4, 2};

// Builds one frame for the older controllers, whose channels count from 0. Channel 2 with value
// 150 gives "AD2V150P0", followed by line feed and carriage return in that order.
std::string OlderChannelFrame(std::size_t channel, const std::string& value)
{
    return "AD" + std::to_string(channel) + "V" + value + "P0\n\r";
}

} // namespace

// The caller holds m_lineLock. Any port object counts as open here, which is why one that failed
// to open must never be left in m_pSerialPort.
bool LightingController_IO::EnsurePort()
{
    if (m_pSerialPort)
        return true;
    // A bounce whose reopening failed dropped the port: open it again now.
    std::string error;
    if (OpenSerialPort(m_iPort, m_iBaudRate, m_iParity, m_iByteSize, m_iStopBits, error))
        return true;
    m_pSerialPort.reset();
    Log("Could NOT Open Serial Port", true);
    return false;
}

// Needs m_lineLock held by the caller. It returns nothing: a port that cannot be opened shows only
// in the log, and the packet is lost.
void LightingController_IO::SendLocked(const std::string& packet)
{
    if (!EnsurePort())
        return;
    // Recorded once on the line, for a simulated camera in this process.
    if (m_pSerialPort->WriteString(packet))
        kyv::lightline::RecordControllerFrame(packet);
}

void LightingController_IO::SendPacketInformation(const std::string& packet)
{
    {
        // The inner block frees the line before the older log is written, so a slow log does not
        // hold up other senders.
        std::lock_guard lock(m_lineLock);
        SendLocked(packet);
    }
    // The older log's copy: without the frame's last character, at most
    // 198 characters.
    if (!packet.empty())
        log_line(packet.substr(0, std::min(packet.size() - 1, kLogCopyRoom - 2)).c_str());
}

void LightingController_IO::SendRawPacket(const char* packet)
{
    // A std::string must not be built from a null pointer, so null becomes an empty packet.
    const std::string text = packet ? packet : "";
    Log("Sending LQC410 Packet [ " + text + " ]");
    std::lock_guard lock(m_lineLock);
    SendLocked(text);
}

// Sends query 0 as "@RV*" or query 1 as "@RYSC*" and returns the reply, which is empty when no
// attempt brought one.
std::string LightingController_IO::QueryLQC410(int query)
{
    if (query != 0 && query != 1)
    {
        Log("Unknown LQC410 query " + std::to_string(query), true);
        std::lock_guard lock(m_lineLock);
        // Cleared so that the answer to an earlier query is not left standing as the answer to
        // this one.
        m_sReply.clear();
        return {};
    }
    const std::string frame = std::string("@") + (query == 0 ? "RV*" : "RYSC*");
    Log("----->LQC Output Query Packet " + frame);
    // Held across sending, waiting and retrying, so no other thread's packet comes between a query
    // and its reply. ReceivePacket locks m_lineLock again on the same thread, so it has to be a
    // recursive mutex.
    std::lock_guard lock(m_lineLock);
    m_sReply.clear();
    for (int attempt = 0; attempt < kQueryAttempts; ++attempt)
    {
        if (attempt > 0)
            kyv::timing::SleepFor(kQueryPause);
        SendLocked(frame);
        // A time-out in here bounces the port, so the next attempt goes out on a newly opened one.
        ReceivePacket(m_sReply, kReplyTimeoutMs);
        if (!m_sReply.empty())
            break;
    }
    return m_sReply;
}

// Closes the port and opens it again from the stored settings. It runs under the lock taken by
// ReceivePacket, so no other thread sends while the port is down.
void LightingController_IO::BouncePort()
{
    Log("Receive Timeout, Bouncing Port", true);
    CloseSerialPort();
    kyv::timing::SleepFor(kBouncePause);
    std::string error;
    if (!OpenSerialPort(m_iPort, m_iBaudRate, m_iParity, m_iByteSize, m_iStopBits, error))
    {
        Log("Could NOT Open Serial Port", true);
        // Dropped, not kept failed: the next send opens it again.
        m_pSerialPort.reset();
    }
}

// Feeds characters to the reader until it reports the end, the kill event is signalled or a read
// fails. reply is overwritten on each of these ways out, and without a port the loop is skipped.
void LightingController_IO::ReceivePacket(std::string& reply, int timeoutMs)
{
    std::lock_guard lock(m_lineLock);
    ReplyReader reader;
    while (m_pSerialPort)
    {
        char c = 0;
        const int status = m_pSerialPort->ReadChar(c, timeoutMs);
        // A kill request ends the reading without a bounce, so the port is not opened again for
        // it.
        if (status == SERIAL_READ_KILLED)
            break;
        if (status != SERIAL_READ_OK)
        {
            // A failed read ends the reply as a time-out does.
            BouncePort();
            break;
        }
        if (reader.Feed(c))
        {
            if (reader.TooLong())
                Log("Reply too long, ended", true);
            break;
        }
    }
    reply = reader.Payload();
    Log("<-------Input Packet " + reply, true);
}

// Joins the frames of all channels into one packet: values 10 and 20 give the frames AD0V10P0 and
// AD1V20P0 in a single send.
void LightingController_IO::SendLightingValuesToController(const std::vector<int>& values)
{
    OperationTrace trace("SendLightingValuesToController", kLightCalibration);
    std::string packet;
    for (std::size_t channel = 0; channel < values.size(); ++channel)
        packet += OlderChannelFrame(channel, std::to_string(values[channel]));
    SendPacketInformation(packet);
}

// Sends one frame for each value, with positions counted from 1 where the older controllers count
// from 0. Command 0 writes SC and command 1 writes SS, so values 30 and 0 with command 0 go out as
// "@1SC30*" and "@2SC0*".
void LightingController_IO::SendLightingValuesToLQC410(const std::vector<int>& values, int command)
{
    OperationTrace trace("SendLightingValuesToLQC410", kLightCalibration);
    Log("SENDING LIGHTING VALUES TO LQC410 ON STARTUP\n");
    const char* commandText = command == 0 ? "SC" : command == 1 ? "SS" : "";
    for (std::size_t position = 0; position < values.size(); ++position)
    {
        const std::string frame = "@" + std::to_string(position + 1) + commandText +
                                  std::to_string(values[position]) + "*";
        Log(frame);
        kyv::timing::SleepFor(kFramePause);
        SendPacketInformation(frame);
    }
}

void LightingController_IO::SetLightingValues(const std::vector<int>& ringFlags,
                                              const std::vector<std::string>& values, bool send)
{
    OperationTrace trace("SetLightingValues", kLightCalibration);
    int mask = 0;
    std::string packet;
    for (std::size_t position = 0; position < ringFlags.size(); ++position)
    {
        // Only a flag of exactly 1 selects a ring; any other value leaves it out of both the mask
        // and the packet.
        if (ringFlags[position] != 1)
            continue;
        if (position < std::size(kOlderRingCodes))
            mask += kOlderRingCodes[position];
        if (send && position < values.size())
            packet += OlderChannelFrame(position, values[position]);
    }
    // Saved on the first call only. A later call would otherwise store a mode set here in place of
    // the one that was in force before.
    if (!m_bLightModeSaved)
    {
        m_iSavedLightMode = get_current_light_mode_number();
        m_bLightModeSaved = true;
    }
    set_current_light_mode_number(mask);
    if (send)
        SendPacketInformation(packet);
}

// The LQC410 form: the values go out first, one frame for each ring that is on, and then one
// string that switches rings and segments.
void LightingController_IO::SetLightingValues(const std::vector<int>& ringFlags,
                                              const std::vector<int>& segmentFlags,
                                              const std::vector<std::string>& values, bool send,
                                              bool leavingMenu)
{
    OperationTrace trace("SetLightingValues", kControllerLqc410);
    // With send false no value frames go out, but the toggle string after the loop is still sent.
    for (std::size_t position = 0; send && position < ringFlags.size(); ++position)
    {
        if (ringFlags[position] != 1 || position >= values.size())
            continue;
        Log("SETTING LQC410 LIGHTING VALUES DURING NORMAL OPERATION");
        const std::string frame =
            "@" + std::to_string(position + 1) + "SC" + values[position] + "*";
        Log(frame);
        SendPacketInformation(frame);
        kyv::timing::SleepFor(kNormalFramePause);
    }
    CalculateToggleLightStringAndSendToController(ringFlags, segmentFlags);
    if (leavingMenu)
        use_unified_primary_lighting = 1;
}
