// CPLCMachineIO's status thread: decodes the input packets the monitor left
// in the mailbox, reports PLC events and errors, measures the rails' cycle
// times, feeds the rails' busy states, calls the input change handler and
// repeats the output write every fifth packet.

#include "engine/machineio/plc/PLCMachineIO.h"

#include "engine/frame/control/EventRecord.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/PlcFrames.h"
#include "platform/text/Text.h"
#include "platform/time/Clock.h"

#include <chrono>

namespace
{

// Turns input packets into stored input words, reports and handler calls. The monitor puts a
// packet in the mailbox with QueueInputPacket; StatusLoop looks there every 100 ms and passes it
// to ProcessMailbox, which decodes it and then decides whether the outputs are due for another
// write. ProcessInputStatus compares words 0 and 1 with the stored ones, so a repeated packet
// normally ends there, while words 2 and 3 carry the event and error codes. Polling starts only
// after the monitor has set linkUp_.
constexpr std::chrono::milliseconds kStatusPoll{100};
constexpr int kRefreshEvery = 5;
constexpr std::size_t kInputPacketLength = 16;

// Reads four hex digits, so "00A5" gives 165 and the largest value is 65535. The caller has
// checked the length; the digits are not assumed to be valid.
std::optional<int> HexWord(const std::string& text, std::size_t at)
{
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
    {
        const int digit = kyv::text::HexDigitValue(text[i]);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// An input's value in a word 0 (1 while its bit is clear).
int ValueIn(int word0, int index)
{
    // The bit is not reduced by 32, so this suits only inputs that lie in word 0.
    return (word0 >> plc::kInputTable[static_cast<std::size_t>(index)].bit) & 1 ? 0 : 1;
}

double NowSeconds()
{
    return std::chrono::duration<double>(kyv::timing::WallNow().time_since_epoch()).count();
}

} // namespace

void CPLCMachineIO::StartStatusThread()
{
    if (status_)
        return;
    status_ = std::make_unique<kyv::kernel::Thread>();
    status_->Start([this](kyv::kernel::ThreadControl& control) { StatusLoop(control); });
}

void CPLCMachineIO::StatusLoop(kyv::kernel::ThreadControl& control)
{
    while (!linkUp_)
        if (!control.SleepFor(kStatusPoll))
            return;
    while (!control.StopRequested())
    {
        std::optional<std::string> packet;
        {
            std::lock_guard lock(mailboxMutex_);
            // The packet is copied and the mailbox emptied only after processing, so
            // InputPacketWaiting stays true until the work is done. Packets arriving meanwhile are
            // dropped by QueueInputPacket.
            packet = mailbox_;
        }
        if (packet)
        {
            ProcessMailbox(*packet);
            std::lock_guard lock(mailboxMutex_);
            mailbox_.reset();
        }
        if (!control.SleepFor(kStatusPoll))
            return;
    }
}

void CPLCMachineIO::QueueInputPacket(const std::string& data)
{
    // A packet that comes while the last one waits is dropped: the next
    // carries the whole input state again.
    std::lock_guard lock(mailboxMutex_);
    if (!mailbox_)
        mailbox_ = data;
}

bool CPLCMachineIO::InputPacketWaiting() const
{
    std::lock_guard lock(mailboxMutex_);
    return mailbox_.has_value();
}

void CPLCMachineIO::ProcessMailbox(const std::string& data)
{
    ProcessInputStatus(data);
    std::lock_guard lock(outputLock_);
    // The counter is tested before it grows: it reads 0, 1, 2, 3, 4 for five packets, and the
    // fifth sends. A width change sends at once and restarts the count. Packets that failed to
    // decode count too.
    if (packetCounter_++ == kRefreshEvery - 1 || widthOutputsChanged_)
    {
        packetCounter_ = 0;
        SendOutputPacket();
        widthOutputsChanged_ = false;
    }
}

void CPLCMachineIO::ProcessInputStatus(const std::string& data)
{
    if (data.size() != kInputPacketLength)
    {
        Error("Error Input Packet's size is incorrect");
        return;
    }
    // All four words are decoded before one is stored, so a malformed packet leaves the inputs as
    // they were.
    std::array<int, 4> words{};
    for (std::size_t w = 0; w < words.size(); ++w)
    {
        const std::optional<int> word = HexWord(data, 4 * w);
        if (!word)
        {
            Error("Error Input Packet is not hexadecimal");
            return;
        }
        words[w] = *word;
    }
    const int old0 = inputWords_[0].load();
    const int old1 = inputWords_[1].load();
    for (std::size_t w = 0; w < words.size(); ++w)
        inputWords_[w] = words[w];

    // An event code of 0 is not passed on and leaves the last code in place, so 5, 0, 5 is posted
    // once. The error code is passed on even as 0, so that its return to 0 is posted.
    if (words[2] != 0)
        OnPLCEvent(words[2]);
    OnPLCError(words[3]);
    PacketInfo("Input Status is " + plc::FourBitWords(words));

    // A pending refresh or a refused handler call gets past the comparison even if no input
    // changed.
    const bool refresh = inputRefreshRequested_.load() || handlerRetry_;
    if (words[0] == old0 && words[1] == old1 && !refresh)
        return;

    NoteRailCycle(0, ValueIn(old0, plc::inRail1Busy), ValueIn(words[0], plc::inRail1Busy));
    NoteRailCycle(1, ValueIn(old0, plc::inRail2Busy), ValueIn(words[0], plc::inRail2Busy));
    for (int rail = 1; rail <= 2; ++rail)
    {
        const int input = rail == 1 ? plc::inBoardPresentRail1 : plc::inBoardPresentRail2;
        const int now = ValueIn(words[0], input);
        // A rail is reported only when its board input changes: value 1 (bit clear) as state 2,
        // value 0 as state 1.
        if (now != ValueIn(old0, input))
            reports_.BusyStateEvent(rail, now == 1 ? 2 : 1);
    }

    // Held during the handler's call, so the handler must not call SetInputChangeHandler, which
    // takes the same non-recursive mutex.
    std::lock_guard lock(handlerMutex_);
    if (!handler_)
        return;
    PacketInfo("Calling Input Change Handler");
    // Cleared before the call, so a refresh requested during it is kept for the next packet.
    inputRefreshRequested_ = false;
    // A refusal (a board start the engine could not take yet) is retried
    // with the next packet, changed or not.
    handlerRetry_ = !handler_->OnInputChange(*this);
    if (handlerRetry_)
        kyv::timing::SleepFor(std::chrono::milliseconds(1));
    // Posts 1 while the input's bit is set. It follows each handler call, whether or not this
    // input changed.
    const int maintenance = ValueIn(words[0], plc::inMaintenance) == 0 ? 1 : 0;
    reports_.PostEvent(kEventPlcMaintanence, maintenance, 0, 0);
}

// Value 0 starts a rail's busy time and value 1 ends it, posting whole seconds: 0 at 100.25 s and
// 1 at 112.75 s posts 12. A start of 0 means none was noted.
void CPLCMachineIO::NoteRailCycle(int rail, int oldValue, int newValue)
{
    if (oldValue == newValue)
        return;
    const std::size_t r = static_cast<std::size_t>(rail);
    const double now = NowSeconds();
    if (newValue == 0)
    {
        busyStart_[r] = now;
        return;
    }
    const bool railFlag = rail == 0;
    if (busyStart_[r] > 0)
        reports_.PostCycleTime(static_cast<int>(now - busyStart_[r]), railFlag,
                               reports_.InspectionCycleTime());
    // Staging needs the input's bit clear and the output's bit set. inputWords_ already holds the
    // new packet here.
    const bool staging = ValueIn(inputWords_[0].load(), plc::inBoardStagingOff) == 1 &&
                         GetOutput(plc::outBoardStaging) == 0;
    if (staging)
    {
        // With staging on, the time between two busy ends is posted as well: ends at 100.0 s and
        // 130.5 s post 30. The first end only stores its time.
        if (stagingStart_[r] < 1)
            stagingStart_[r] = now;
        else
        {
            reports_.PostCycleTime(static_cast<int>(now - stagingStart_[r]), railFlag,
                                   reports_.InspectionCycleTime());
            stagingStart_[r] = now;
        }
    }
    else if (busyStart_[r] > 0)
        stagingStart_[r] = 0;
}

// Each post carries both codes. The event is handled first, so a packet that changes the codes
// from 0 and 0 to 7 and 3 posts 7 with 0, then 7 with 3.
void CPLCMachineIO::OnPLCEvent(int code)
{
    if (code == lastEventCode_)
        return;
    lastEventCode_ = code;
    Info("PLC Event Received");
    reports_.PostEvent(kEventPlcEvent, lastEventCode_, lastErrorCode_, 0);
}

void CPLCMachineIO::OnPLCError(int code)
{
    if (code == lastErrorCode_)
        return;
    lastErrorCode_ = code;
    Info("PLC Error Received");
    reports_.PostEvent(kEventPlcEvent, lastEventCode_, lastErrorCode_, 0);
}
