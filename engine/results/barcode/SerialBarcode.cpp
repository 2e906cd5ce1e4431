/*
 * Reads barcode packets from a serial port on a thread of its own and answers barcode queries from
 * other threads. Initialise opens the port, sends the init string and starts ReadLoop, where
 * HandlePacket assembles and checks a packet and signals the machine, and StoreBarcode then files
 * the pieces in the history of their line. The queries share those histories with the thread under
 * historiesLock_. The port has no such lock, so the thread must be stopped before port_ is
 * replaced or closed.
 */
#include "engine/results/barcode/SerialBarcode.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/serial/SerialIO.h"
#include "engine/results/links/BarcodeMachineLink.h"
#include "platform/com/Text.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>

using namespace kyv::results::barcode;

namespace
{

constexpr int kQueueSize = 500;
// How long one wait of the port read lasts before it looks whether the
// reader is being released; the packet read itself has no time limit.
constexpr int kReadSliceMs = 200;
constexpr int kPulseMs = 1000;
constexpr int kOutputGoodBarcode = 6;
constexpr int kOutputGoodBarcodeRail2 = 29;
// More lines than any conveyor has; a larger setting builds no more.
constexpr int kMaxReaderLines = 64;
// NameMissing recognises a miss by this text, so it must stay equal to the placeholder that
// CBarcodeHistory hands out.
constexpr const char* kNoReaderBarcode = "BarCode";
constexpr const char* kNotEnoughHeaders =
    "Not Enough Headers provided in Registry under the Headers Value, Can't Continue";

PacketRules RulesOf(const BarcodeReaderSettings& settings)
{
    PacketRules rules;
    rules.headersEnabled = settings.readerKind == 1;
    // Headers are blanked for other reader kinds, so that a test for non-empty rules_.headers is
    // enough to tell that alternative headers are in use.
    rules.headers = rules.headersEnabled ? settings.headers : std::string();
    rules.lines = settings.lines;
    return rules;
}

void InitialTrace(int direction, const std::string& text)
{
    LogMessage("CBaseBarcode::Initialise", "initial", LOG_LEVEL_GENERAL, direction, "%s",
               text.c_str());
}

void ErrorTrace(const std::string& text)
{
    LogMessage("CBaseBarcode::Initialise", "initial", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s%s",
               text.c_str(), kLogErrorMark);
}

} // namespace

// The argument has been moved into the base by the time the members are set up, so they read
// Settings() instead.
CSerialBarcode::CSerialBarcode(BarcodeReaderSettings settings)
    : CBaseBarcode(std::move(settings)), rules_(RulesOf(Settings())),
      killEvent_(kyv::kernel::OpenEvent(Settings().killEventName))
{
    const BarcodeReaderSettings& s = Settings();
    const int lines = std::clamp(s.lines, 0, kMaxReaderLines);
    for (int i = 0; i < lines; ++i)
        histories_.push_back(std::make_unique<CBarcodeHistory>(
            s.barcodesPerCluster, s.expectedClusterDuration, s.storedClusters, s.barcodeDelay));
}

CSerialBarcode::~CSerialBarcode()
{
    // The thread works on this object, so it must be joined before the members go; destroying a
    // std::thread that is still joinable would end the program.
    Release();
}

bool CSerialBarcode::LineInRange(int line) const
{
    return line >= 0 && line < static_cast<int>(histories_.size());
}

bool CSerialBarcode::Killed() const
{
    return killEvent_ && killEvent_->IsSet();
}

bool CSerialBarcode::StopAsked() const
{
    return stop_.load() || Killed();
}

void CSerialBarcode::LogSettings(int port, int baudRate, int parity, int byteSize, int stopBits,
                                 const std::string& initString)
{
    CFileLog* log = Log();
    if (log == nullptr)
        return;
    std::string text =
        "Initialising Serial Port - COM " + std::to_string(port) +
        "\r\nBaudRate : " + std::to_string(baudRate) + "\r\nParity : " + std::to_string(parity) +
        "\r\nByte Size : " + std::to_string(byteSize) +
        "\r\nStop Bits : " + std::to_string(stopBits) + "\r\nInitialisation String : " + initString;
    if (!rules_.headers.empty())
    {
        text += "\r\nAlternative Headers Configured\r\n";
        for (std::size_t i = 0; i < rules_.headers.size(); ++i)
            text +=
                "BarcodeReader " + std::to_string(i) + "'s Header is " + rules_.headers[i] + "\r\n";
    }
    // Escaping is switched off for this multi-line text alone, and afterwards set to true whatever
    // it was before.
    log->SetEscapeControls(false);
    log->Write(text, false);
    log->SetEscapeControls(true);
}

bool CSerialBarcode::Initialise(int port, int baudRate, int parity, int byteSize, int stopBits,
                                const std::string& initString, std::string& error)
{
    InitialTrace(LOG_ENTERING, "");
    error.clear();
    // An earlier reader thread may still be using port_, so it is joined first. The old port
    // object is then destroyed before the new one is made, so that the two never exist together.
    StopThread();
    port_.reset();
    port_ = std::make_unique<CSerialIO>(port, killEvent_);
    LogSettings(port, baudRate, parity, byteSize, stopBits, initString);
    // Each line needs its own header character: 3 lines with headers "AB" are refused. The port is
    // not yet initialised and no thread is running at that point.
    if (!rules_.headers.empty() && static_cast<int>(rules_.headers.size()) < Settings().lines)
    {
        LogLine(kNotEnoughHeaders, true);
        error = kNotEnoughHeaders;
        ErrorTrace("Not Enough Headers provided in Registry");
        InitialTrace(LOG_EXITING, error);
        return false;
    }
    if (!port_->Initialise(baudRate, parity, byteSize, stopBits, kQueueSize))
    {
        error = "Could Not Initialise Serial Port - COM " + std::to_string(port);
        LogLine(error, true);
        ErrorTrace("Couldn't Initialise Serial Port - COM " + std::to_string(port));
        InitialTrace(LOG_EXITING, error);
        return false;
    }
    LogLine("Serial Port Initialised OK", false);
    // The init string goes out before the thread exists, so nothing else is using the port. If
    // writing it fails, no thread is started and the result is false. A failure of the triggered
    // AWA is only logged and does not change the result.
    bool result = port_->WriteString(DecodeInitString(initString));
    if (Settings().triggersAwa && !barcode_machine_link().InitialiseBarcodeTriggeredAWA())
        LogLine("InitialiseBarcodeTriggeredAWA failed, Barcode Triggered AWA function will not "
                "turn on.",
                true);
    if (result)
    {
        // StopThread above left the flag set; a thread started without clearing it would end at
        // its first read without a packet.
        stop_ = false;
        try
        {
            thread_ = std::thread([this] { ReadLoop(); });
        }
        catch (const std::system_error&)
        {
            // std::thread throws when the system cannot start a thread; the caller sees that as a
            // plain false.
            result = false;
        }
    }
    InitialTrace(LOG_EXITING, result ? "" : "the init string or the reader thread failed");
    return result;
}

void CSerialBarcode::StopThread()
{
    // The flag must be set before the join, or the join would wait for a thread that has no reason
    // to end. The thread looks at it when a read slice passes without a byte. This must not be
    // called from the reader thread, which cannot join itself.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool CSerialBarcode::Release()
{
    // The thread writes to the log and reads the port, so it has to be gone before either is
    // closed.
    StopThread();
    CloseLog();
    if (port_)
        port_->Close();
    port_.reset();
    return true;
}

bool CSerialBarcode::ReadLoop()
{
    for (;;)
    {
        int line = -1;
        std::string barcode;
        // The stop request is looked at only after a read that gave no packet. The count of
        // timed-out reads takes in the other failures too: a port error, a read that used up its
        // bytes and an invalid header. A barcode made up of separators alone counts as a received
        // packet but stores nothing.
        if (HandlePacket(line, barcode))
        {
            ++packetsReceived_;
            for (const std::string& piece : SplitAtSeparators(barcode, Settings().separator))
                StoreBarcode(line, piece);
        }
        else if (StopAsked())
            return true;
        else
            ++timedOutReads_;
    }
}

void CSerialBarcode::StoreBarcode(int line, const std::string& barcode)
{
    {
        std::lock_guard<std::mutex> lock(historiesLock_);
        // The line is used as an index unchecked, so it must come from a HandlePacket call that
        // returned true.
        histories_[static_cast<std::size_t>(line)]->AddBarcode(barcode);
    }
    // The event goes out once per stored piece, after the lock is released, so whoever reacts to
    // it by asking for the barcode finds it stored and does not wait on this thread.
    control_services_link().SendEngineEvent(kReceivedGoodBarcode);
}

bool CSerialBarcode::HandlePacket(int& line, std::string& barcode)
{
    line = -1;
    barcode = kNoReaderBarcode;
    if (!port_ || !port_->IsInitialised())
        return false;
    // The assembler lives for one call, so a partly received packet is lost when the call returns
    // false.
    PacketAssembler assembler(rules_);
    assembler.Begin();
    for (;;)
    {
        char c = 0;
        const int status = port_->ReadByte(c, kReadSliceMs);
        // Silence alone does not end the read: the bytes so far are kept and the wait starts
        // again. Once a stop is asked, the timeout falls through to the return below.
        if (status == SERIAL_READ_TIMEOUT && !StopAsked())
            continue;
        if (status == SERIAL_READ_FAILED)
        {
            // A port that keeps failing (its device gone) must not spin the
            // thread: the next read waits a slice.
            kyv::timing::SleepFor(std::chrono::milliseconds(kReadSliceMs));
            return false;
        }
        if (status != SERIAL_READ_OK)
            return false;
        const PacketAssembler::Step step = assembler.Feed(c);
        if (step == PacketAssembler::Step::Good)
            break;
        // A refused packet does not end the read; the next bytes start a new packet but still
        // count towards the same limit.
        if (step == PacketAssembler::Step::Refused)
            control_services_link().SendEngineEvent(kReceivedBadBarcode);
        if (assembler.Exhausted())
            return false;
    }
    const std::string& packet = assembler.Packet();
    const PacketLine split = SplitHeader(packet, rules_);
    // This covers both -1 from SplitHeader and a line number that has no history.
    if (!LineInRange(split.line))
    {
        LogLine("Received Bad Barcode Packet (Invalid Header) \t" + kyv::com::ToUtf8Text(packet),
                true);
        return false;
    }
    line = split.line;
    barcode = kyv::com::ToUtf8Text(split.barcode);
    LogLine("Received Good Barcode Packet\t" + std::to_string(line) + "\t" + barcode, false);
    // The raw packet goes along because the lane is taken from its first character. The signal is
    // given before ReadLoop stores the barcode, and with the barcode still uncut by separators.
    SignalLine(line, packet, barcode);
    return true;
}

void CSerialBarcode::SignalLine(int line, const std::string& packet, const std::string& barcode)
{
    BarcodeMachineLink& machine = barcode_machine_link();
    const std::optional<bool> waiting = machine.WaitingForGoodBarcode();
    if (!waiting)
        return;
    // The width adjustment serves the boards the PLC holds for a good
    // barcode (output 27 on, which its start-up switches on); the reader's
    // own pulse serves a line whose PLC does not hold them (output 27 off).
    const bool adjustsWidth = Settings().triggersAwa;
    // Only matching states go on: both true schedules a width move, both false pulses an output.
    if (adjustsWidth != *waiting)
        return;
    // The lane can be -1. ScheduleAWAMove is then given that value, while the pulse branches match
    // neither lane and do nothing.
    const int lane = LaneOfPacket(line, packet, get_t_line_setting() != 0, TopBottomPerLane());
    if (adjustsWidth)
    {
        if (!machine.ScheduleAWAMove(barcode, lane))
            LogLine("Handle Barcode AWA error !!", true);
    }
    else if (lane == 1)
        machine.PulseOutput(kOutputGoodBarcode, kPulseMs);
    else if (lane == 2)
        machine.PulseOutput(kOutputGoodBarcodeRail2, kPulseMs);
}

bool CSerialBarcode::NameMissing(int line, std::string& barcode)
{
    if (barcode != kNoReaderBarcode)
        return false;
    barcode += std::to_string(line);
    return true;
}

bool CSerialBarcode::GetGoodBarcode(int line, int position, std::string& barcode)
{
    if (!LineInRange(line))
        return false;
    // The history leaves the text alone when the position is too large, so it is preset here for
    // NameMissing to recognise.
    barcode = kNoReaderBarcode;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(historiesLock_);
        found = histories_[static_cast<std::size_t>(line)]->GetGoodBarcode(position, barcode);
    }
    const bool missing = NameMissing(line, barcode);
    LogLine(std::string(missing ? "Failed" : "Good") + " Barcode Enquire\t\t" +
                std::to_string(line) + "\t" + barcode,
            missing);
    return found && !missing;
}

bool CSerialBarcode::GetBarcode(int line, int position, std::string& barcode, bool markRead)
{
    if (!LineInRange(line))
        return false;
    barcode = kNoReaderBarcode;
    const int inLine = position - line * Settings().barcodesPerCluster;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(historiesLock_);
        found = histories_[static_cast<std::size_t>(line)]->GetBarcode(inLine, barcode, markRead);
    }
    const bool missing = NameMissing(line, barcode);
    LogLine(std::string(missing ? "Failed" : "Good") + " Barcode Enquire\t\t" +
                std::to_string(line) + "\t" + barcode,
            missing);
    return found && !missing;
}

bool CSerialBarcode::GetLast2Barcodes(int line, std::string& newer, std::string& older)
{
    if (!LineInRange(line))
        return false;
    bool answer = false;
    {
        // Both barcodes are fetched under one lock, so the reader thread cannot move the ring on
        // between them.
        std::lock_guard<std::mutex> lock(historiesLock_);
        answer = histories_[static_cast<std::size_t>(line)]->GetLast2Barcodes(newer, older);
    }
    const bool newerMissing = NameMissing(line, newer);
    NameMissing(line, older);
    if (newerMissing)
        LogLine("Failed 2 Barcode Enquire\t\t" + std::to_string(line) + "\t" + newer, true);
    else
        LogLine("2 Barcode Enquire (Older, Newer)\t\t" + std::to_string(line) + "\t" + older +
                    ", " + newer,
                false);
    return answer;
}

bool CSerialBarcode::InsertBarcode(int line, int position, const std::string& barcode)
{
    if (!LineInRange(line))
        return false;
    bool inserted = false;
    {
        std::lock_guard<std::mutex> lock(historiesLock_);
        inserted = histories_[static_cast<std::size_t>(line)]->InsertBarcode(
            position - line * Settings().barcodesPerCluster, barcode);
    }
    LogLine("Inserted Barcode\t\t" + std::to_string(line) + "\t" + barcode + "\tat index\t" +
                std::to_string(position),
            false);
    return inserted;
}

bool CSerialBarcode::GetBarcodeAt(int line, int cluster, int position, std::string& barcode,
                                  long long& time, bool& read)
{
    if (!LineInRange(line))
        return false;
    // Here `cluster` is a plain ring index and `position` counts within that cluster, with no
    // offset for the line. If the history refuses them, `time` becomes 0 while `barcode` and
    // `read` keep their values.
    std::int32_t stamp = 0;
    std::lock_guard<std::mutex> lock(historiesLock_);
    const bool found = histories_[static_cast<std::size_t>(line)]->GetBarcodeAt(
        cluster, position, barcode, stamp, read);
    time = stamp;
    return found;
}
