// CPLCMachineIO: construction, start-up and release, the outputs and the
// data queries.

#include "engine/machineio/plc/PLCMachineIO.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/PlcFrames.h"
#include "platform/kernel/NamedObjects.h"
#include "platform/lightline/LaserLight.h"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace
{

// Drives the PLC from the caller's side: it opens the serial link, sends the outputs and puts data
// queries to the PLC. Initialise opens the port, starts the monitor thread and writes outputs
// until that thread reports a first input packet. From then on an output call changes a bit in
// outputWords_ and SendOutputPacket sends all four words in one frame, while GetInput reads words
// the status thread has stored. outputLock_ covers the output words, the port's replacement and
// the writes, and is recursive because these methods call one another while holding it. A started
// object needs Release before another Initialise.
constexpr int kRefused = 2;
constexpr int kHandshakeAttempts = 3;
constexpr std::chrono::milliseconds kHandshakeWait{2000};
constexpr std::chrono::milliseconds kQuerySlice{250};
constexpr int kQuerySlices = 5;
constexpr int kPortQueueSize = 1024;
constexpr std::uint64_t kLogLimit = 8388608;
constexpr int kTypeZeroRepeats = 5;

// Built at the first call made without explicit reports, then shared by every object that uses the
// default.
kyv::machineio::MachineIOReports& EngineReports()
{
    static kyv::machineio::EngineMachineIOReports reports;
    return reports;
}

bool BitIsSet(const std::array<int, 4>& words, int bit)
{
    // Bit 37, for example, is bit 5 of word 1 (37 / 32 = 1, 37 % 32 = 5). The caller keeps `bit`
    // within 0 to 127.
    return (words[static_cast<std::size_t>(bit / 32)] >> (bit % 32)) & 1;
}

// Whether the output words switch a 3-D laser on (an output's bit is set
// while it is on).
bool LasersOn(const std::array<int, 4>& words)
{
    // Both names must stay in kOutputTable: the row found is used as an index directly.
    for (const char* laser : {"Laser1", "Laser2"})
        if (BitIsSet(words,
                     plc::kOutputTable[static_cast<std::size_t>(plc::FindOutput(laser))].bit))
            return true;
    return false;
}

// Tenths of a millimetre of a width in millimetres, nothing when it does
// not fit the PLC's four digits.
std::optional<int> Tenths(double millimetres)
{
    // Digits past the tenth are cut, not rounded: 12.39 gives 123.
    const double tenths = std::trunc(millimetres * 10.0);
    // Written as a negated range so that NaN, which fails the comparisons, is refused too. 999.5
    // fits as 9995; 1000.0 would need 10000 and does not.
    if (!(tenths >= 0.0 && tenths <= 9999.0))
        return std::nullopt;
    return static_cast<int>(tenths);
}

} // namespace

CPLCMachineIO::CPLCMachineIO(const std::string& killEventName,
                             kyv::machineio::MachineIOReports* reports)
    : reports_(reports ? *reports : EngineReports()),
      killEvent_(kyv::kernel::OpenEvent(killEventName))
{
    // The status thread idles until linkUp_ is set, so it can start before a port is open.
    StartStatusThread();
}

CPLCMachineIO::~CPLCMachineIO()
{
    Release();
}

bool CPLCMachineIO::Initialise(int portNumber, int baudRate, int parity, int byteSize, int stopBits,
                               int logEnabled, std::string& errorText)
{
    // A failed handshake leaves started_ and the monitor in place, so a retry has to call Release
    // first.
    if (Started() || monitor_)
        return false;
    // A log that cannot be opened does not stop the start-up: log_ stays empty and the logging
    // methods do nothing.
    if (logEnabled != 0 && !log_)
    {
        auto log = std::make_unique<CFileLog>();
        if (log->Open(MakeRootedPath("log\\MachineIO.log"), kLogLimit, false))
        {
            log_ = std::move(log);
            packetLogging_ = logEnabled == 2;
        }
    }
    portNumber_ = portNumber;
    baudRate_ = baudRate;
    parity_ = parity;
    byteSize_ = byteSize;
    stopBits_ = stopBits;
    LogPortSettings();
    if (!OpenSerialPort(errorText))
        return false;
    // Packets the PLC sent while nobody had the port open (after a release)
    // wait in it and would answer the handshake of a PLC that is silent now:
    // they go before the monitor starts reading. Only here: the reader's
    // bounce reopens the port of a running link, and what arrives then is
    // the PLC's live traffic.
    port_->Purge(0);
    Info("Serial Port Opened OK; Waiting for input...");

    // What the monitor writes is reset before it starts; a later reset could wipe out the first
    // input packet's signal and let the handshake time out.
    totalPacketErrors_ = 0;
    consecutivePacketErrors_ = 0;
    serialReadErrors_ = 0;
    linkUp_ = false;
    responseEvent_.Reset();
    awaitingFirstInput_ = true;
    // Does nothing while the constructor's thread object is held; after a Release it makes a new
    // one.
    StartStatusThread();
    monitor_ = std::make_unique<kyv::kernel::Thread>();
    if (!monitor_->Start([this](kyv::kernel::ThreadControl& control) { MonitorLoop(control); }))
    {
        monitor_.reset();
        Error("Could not Start Serial Monitor Thread, Exiting");
        return false;
    }
    // Set before the handshake because SetOutput refuses while Started() is false.
    started_ = true;

    for (int attempt = 0; attempt < kHandshakeAttempts; ++attempt)
    {
        // SetOutput sends the words and SendOutputPacket sends them again with bit 0 of word 0
        // flipped. A silent PLC is given up after 3 waits of 2000 ms, about 6 seconds.
        SetOutput(plc::outStrobe, true);
        SendOutputPacket();
        if (responseEvent_.Wait(kHandshakeWait) == kyv::kernel::WaitStatus::Signalled && LinkUp())
        {
            // The saved output states go out only once the PLC has answered. The result is
            // ignored, so a missing file does not fail the start-up.
            GetInputOutputStatusFromFile();
            return true;
        }
    }
    Error("NO RESPONSE FROM PLC, Exiting");
    errorText = "NO RESPONSE FROM PLC";
    return false;
}

void CPLCMachineIO::LogPortSettings()
{
    if (!log_)
        return;
    // The line's own line breaks are written as they are.
    log_->SetEscapeControls(false);
    Info("Initialising Serial Port - COM " + std::to_string(portNumber_) +
         "\r\nBaudRate : " + std::to_string(baudRate_) + "\r\nParity : " + std::to_string(parity_) +
         "\r\nByte Size : " + std::to_string(byteSize_) +
         "\r\nStop Bits : " + std::to_string(stopBits_));
    log_->SetEscapeControls(true);
}

// BouncePort uses this too. port_ is replaced only after the new port has initialised; a failure
// leaves it as it was.
bool CPLCMachineIO::OpenSerialPort(std::string& errorText)
{
    auto port = std::make_unique<CSerialIO>(portNumber_, killEvent_);
    if (!port->Initialise(baudRate_, parity_, byteSize_, stopBits_, kPortQueueSize))
    {
        Error("Could not initialise Serial Port, Exiting");
        errorText = "Could NOT open COM" + std::to_string(portNumber_) +
                    ", Error = " + std::to_string(port->LastError()) +
                    " , Please check that another program is not using it.";
        return false;
    }
    std::lock_guard lock(outputLock_);
    port_ = std::move(port);
    return true;
}

bool CPLCMachineIO::Release()
{
    // Clearing started_ first makes input and output calls refuse while the threads are being
    // stopped. Release may run again, as it does from the destructor: each step accepts that its
    // object is already gone.
    const bool wasStarted = started_.exchange(false);
    if (wasStarted)
        Info("MachineIO Subsystem is exiting");
    StopPulses();
    // The monitor ends before the port closes; the status thread before
    // the handler goes.
    StopThread(monitor_);
    // The monitor asks status_ to stop as it ends, so status_ must outlive the monitor's join
    // above.
    StopThread(status_);
    ClosePort();
    {
        std::lock_guard lock(handlerMutex_);
        handler_.reset();
    }
    // The log goes last because the threads write to it until they are joined.
    if (log_)
    {
        log_->Close();
        log_.reset();
    }
    return true;
}

// Leaves the pointer null, which is what Initialise and StartStatusThread test before they make a
// new thread.
void CPLCMachineIO::StopThread(std::unique_ptr<kyv::kernel::Thread>& thread)
{
    if (!thread)
        return;
    thread->RequestStop();
    thread->Join();
    thread.reset();
}

bool CPLCMachineIO::ClosePort()
{
    std::lock_guard lock(outputLock_);
    if (port_)
    {
        port_->Close();
        port_.reset();
    }
    return true;
}

int CPLCMachineIO::GetInputByName(const std::string& name)
{
    const int index = plc::FindInput(name);
    return index < 0 ? kRefused : GetInput(index);
}

// Reads, without a lock, the word that ProcessInputStatus stored. A clear bit gives 1 and a set
// bit 0; a refusal is 2, so the result must not be used as a plain truth value.
int CPLCMachineIO::GetInput(int index)
{
    if (!Started() || index < 0 || index >= plc::kInputCount)
        return kRefused;
    const int bit = plc::kInputTable[static_cast<std::size_t>(index)].bit;
    const int word = inputWords_[static_cast<std::size_t>(bit / 32)].load();
    return (word >> (bit % 32)) & 1 ? 0 : 1;
}

int CPLCMachineIO::SetOutputByName(const std::string& name, bool value)
{
    const int index = plc::FindOutput(name);
    return index < 0 ? kRefused : SetOutput(index, value);
}

// Answers the value set, 0 or 1, or 2 when refused. A width output only raises
// widthOutputsChanged_, which makes ProcessMailbox send the words after the next packet it
// handles.
int CPLCMachineIO::SetOutput(int index, bool value)
{
    if (SetOutputState(index, value) == kRefused)
        return kRefused;
    std::lock_guard lock(outputLock_);
    if (plc::IsWidthOutputBit(plc::kOutputTable[static_cast<std::size_t>(index)].bit))
        widthOutputsChanged_ = true;
    else
        SendOutputPacket();
    return value;
}

// Changes the stored word without sending it; the change leaves with the next output write,
// whoever causes it. For bit 37, true clears bit 5 of word 1 and false sets it.
int CPLCMachineIO::SetOutputState(int index, bool value)
{
    if (!Started() || index < 0 || index >= plc::kOutputCount)
        return kRefused;
    const int bit = plc::kOutputTable[static_cast<std::size_t>(index)].bit;
    std::lock_guard lock(outputLock_);
    int& word = outputWords_[static_cast<std::size_t>(bit / 32)];
    if (value)
        word &= ~(1 << (bit % 32));
    else
        word |= 1 << (bit % 32);
    return value;
}

void CPLCMachineIO::PulseOutputByName(const std::string& name, int milliseconds)
{
    const int index = plc::FindOutput(name);
    if (index >= 0)
        PulseOutput(index, milliseconds);
}

// Switches the output on (false sets its bit), waits, then switches it off, on a separate thread
// so that the caller does not wait. Pulses of one output do not know of each other: with 500 ms
// pulses started at 0 and 100 ms, the first switches the output off at 500 ms.
bool CPLCMachineIO::PulseOutput(int index, int milliseconds)
{
    if (!Started() || index < 0 || index >= plc::kOutputCount)
        return false;
    std::lock_guard lock(pulsesMutex_);
    // Only finished threads are dropped here; one still in its pulse stays in the list for
    // StopPulses to join.
    pulses_.remove_if([](const std::unique_ptr<kyv::kernel::Thread>& pulse)
                      { return !pulse->Running(); });
    auto pulse = std::make_unique<kyv::kernel::Thread>();
    const bool started = pulse->Start(
        [this, index, milliseconds](kyv::kernel::ThreadControl& control)
        {
            SetOutput(index, false);
            control.SleepFor(std::chrono::milliseconds(std::max(milliseconds, 0)));
            // A stop ends the pulse early, never leaves the output on.
            SetOutput(index, true);
        });
    if (started)
        pulses_.push_back(std::move(pulse));
    return started;
}

void CPLCMachineIO::StopPulses()
{
    // The list is taken over under the lock but joined outside it, so PulseOutput is not blocked
    // meanwhile.
    std::list<std::unique_ptr<kyv::kernel::Thread>> pulses;
    {
        std::lock_guard lock(pulsesMutex_);
        pulses.swap(pulses_);
    }
    // All are asked to stop before the first join, so sleeping pulses end together and not one
    // after the other.
    for (auto& pulse : pulses)
        pulse->RequestStop();
    for (auto& pulse : pulses)
        pulse->Join();
}

// An unknown name and a refusal by GetOutput both arrive as 2, which matches neither branch and is
// passed on.
int CPLCMachineIO::ToggleOutputByName(const std::string& name)
{
    const int index = plc::FindOutput(name);
    const int value = index < 0 ? kRefused : GetOutput(index);
    if (value == 0)
        return SetOutput(index, true);
    if (value == 1)
        return SetOutput(index, false);
    return kRefused;
}

int CPLCMachineIO::GetOutputByName(const std::string& name)
{
    const int index = plc::FindOutput(name);
    return index < 0 ? kRefused : GetOutput(index);
}

int CPLCMachineIO::GetOutput(int index)
{
    if (!Started() || index < 0 || index >= plc::kOutputCount)
        return kRefused;
    std::lock_guard lock(outputLock_);
    return BitIsSet(outputWords_, plc::kOutputTable[static_cast<std::size_t>(index)].bit) ? 0 : 1;
}

// Names come in table order, so a name's position is the index GetInput takes.
void CPLCMachineIO::GetInputNames(std::vector<std::string>& names)
{
    names.clear();
    for (const auto& row : plc::kInputTable)
        names.emplace_back(row.name);
}

void CPLCMachineIO::GetOutputNames(std::vector<std::string>& names)
{
    names.clear();
    for (const auto& row : plc::kOutputTable)
        names.emplace_back(row.name);
}

// Holds one handler until Release. A second or a null one is refused, and a refused handler is
// destroyed with the parameter. Accepting one drops a refresh requested earlier.
bool CPLCMachineIO::SetInputChangeHandler(std::unique_ptr<MachineInputChangeHandler> handler)
{
    std::lock_guard lock(handlerMutex_);
    if (handler_ || !handler)
        return false;
    handler_ = std::move(handler);
    inputRefreshRequested_ = false;
    return true;
}

// The next well-formed packet then reaches the handler even if no input changed.
void CPLCMachineIO::RequestInputRefresh()
{
    inputRefreshRequested_ = true;
}

// Sends a data query and waits for the monitor to hand over the reply through queryAnswer_ and
// responseEvent_. Answers an empty string when the query type has no frame, the link is not
// started or no reply came. There is one answer slot, so queryLock_ makes concurrent callers take
// turns.
std::string CPLCMachineIO::QueryOutputs(int queryType)
{
    const plc::QueryArea area = plc::QueryAreaFor(queryType);
    const std::optional<std::string> frame = plc::DataQuery(area);
    if (!frame || !Started())
        return {};
    std::lock_guard query(queryLock_);
    {
        // Pending is set before the frame is sent, since the monitor ignores a reply nobody waits
        // for. A word takes four characters, so an area of 3 words expects 12.
        std::lock_guard lock(answerMutex_);
        queryAnswer_.clear();
        queryPending_ = true;
        expectedQueryLength_ = 4 * area.wordCount;
    }
    if (packetLogging_)
    {
        LogOutputStatus();
        PacketInfo("----->PLC Output Query Packet " + *frame);
    }
    // The event is manual-reset and can still be set from the handshake or an earlier query.
    // Resetting it after the send could erase a fast reply's signal.
    responseEvent_.Reset();
    SendFrame(*frame);
    std::string answer;
    for (int slice = 0; slice < kQuerySlices; ++slice)
    {
        const bool signalled =
            responseEvent_.Wait(kQuerySlice) == kyv::kernel::WaitStatus::Signalled;
        {
            std::lock_guard lock(answerMutex_);
            answer = queryAnswer_;
        }
        // The handshake sets the same event, so a signal counts only together with an answer.
        if (signalled && !answer.empty())
            break;
        // The query is repeated after each wait but the last: a silent PLC gets it 5 times within
        // 1.25 seconds.
        if (slice + 1 < kQuerySlices)
            SendFrame(*frame);
    }
    // A late reply must not answer the next query.
    std::lock_guard lock(answerMutex_);
    queryPending_ = false;
    return answer;
}

// Sends two widths in tenths of a millimetre, 250.5 and 300.0 as 2505 and 3000. True means the
// frame was handed to the port; no reply is awaited.
bool CPLCMachineIO::QueryAWAOutputs(int queryType, double width, double secondWidth)
{
    if (!Started())
        return false;
    int limitFirst = 0;
    {
        std::lock_guard lock(limitsMutex_);
        // Limits are taken only from a call with a second width, and kept in whole millimetres:
        // 250.5 becomes 250. The size test is needed because converting a double beyond int's
        // range is undefined.
        if (secondWidth != 0.0 && std::isfinite(width) && std::isfinite(secondWidth) &&
            std::fabs(width) < 1e6 && std::fabs(secondWidth) < 1e6)
        {
            widthLimitFirst_ = static_cast<int>(width);
            widthLimitSecond_ = static_cast<int>(secondWidth);
        }
        limitFirst = widthLimitFirst_;
    }
    const std::optional<int> first = Tenths(width);
    // A calibration sends the kept first limit in place of secondWidth: a kept 250 goes out as
    // 2500.
    const std::optional<int> second = queryType == plc::kChangeAWACalibrateWidth
                                          ? Tenths(static_cast<double>(limitFirst))
                                          : Tenths(secondWidth);
    const std::optional<std::string> frame =
        first && second ? plc::WidthDataWrite(plc::WidthDataWordFor(queryType), *first, *second)
                        : std::nullopt;
    if (!frame)
    {
        Error("Conveyor width data out of range, not sent");
        return false;
    }
    if (packetLogging_)
        LogOutputStatus();
    const int repeats = queryType == plc::kChangeAWAWidth ? kTypeZeroRepeats : 1;
    for (int i = 0; i < repeats; ++i)
    {
        PacketInfo("----->PLC AWA Output Query Packet " + *frame);
        SendFrame(*frame);
    }
    return true;
}

int CPLCMachineIO::GetErrorCount()
{
    return 0;
}

// Both are 0 until QueryAWAOutputs has kept a pair; the lock ensures they come from the same call.
void CPLCMachineIO::GetAWAWidthLimits(int& first, int& second)
{
    std::lock_guard lock(limitsMutex_);
    first = widthLimitFirst_;
    second = widthLimitSecond_;
}

void CPLCMachineIO::WriteLog(const std::string& text)
{
    Info(text);
}

// Each word is read atomically but not the four together, so a packet stored meanwhile can give a
// mix of old and new words.
std::array<int, 4> CPLCMachineIO::InputWords() const
{
    std::array<int, 4> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = inputWords_[i].load();
    return words;
}

std::array<int, 4> CPLCMachineIO::OutputWords() const
{
    std::lock_guard lock(outputLock_);
    return outputWords_;
}

void CPLCMachineIO::SendOutputPacket()
{
    // One lock spans flip, frame and write, so that frames from two threads leave in the order of
    // their strobe flips.
    std::lock_guard lock(outputLock_);
    outputWords_[0] ^= 1; // the strobe: every write differs from the one before
    const std::string frame = plc::OutputWrite(outputWords_);
    // A camera simulated in this process paints the line the lasers cast.
    kyv::lightline::RecordLasersOn(LasersOn(outputWords_));
    if (packetLogging_)
    {
        LogOutputStatus();
        PacketInfo("----->Output Packet " + frame);
    }
    SendFrame(frame);
}

void CPLCMachineIO::SendFrame(const std::string& frame)
{
    // Keeps frames of different threads apart and stops BouncePort from replacing the port during
    // a write.
    std::lock_guard lock(outputLock_);
    // A failed write is not reported: the next output write carries the
    // whole state again.
    SerialWriteString(port_.get(), frame);
}

void CPLCMachineIO::LogOutputStatus()
{
    PacketInfo("Output Status is " + plc::FourBitWords(OutputWords()));
}

void CPLCMachineIO::Info(const std::string& text)
{
    if (log_)
        log_->Write(text, false);
}

void CPLCMachineIO::Error(const std::string& text)
{
    if (log_)
        log_->Write(text, true);
}

void CPLCMachineIO::PacketInfo(const std::string& text)
{
    if (packetLogging_)
        Info(text);
}
