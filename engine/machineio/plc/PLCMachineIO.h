#pragma once
// CPLCMachineIO: the machine's conveyor, clamps, light tower, lasers, board
// signals and conveyor-width adjustment, driven through one serial PLC link.
// It mirrors 16 named inputs and 53 named outputs in four input and four
// output words; every output change outside the conveyor-width outputs sends
// the output words at once, and every fifth input packet sends them again.
//
// Threads: the monitor thread is the only reader of the port (frames, bounce
// after a second of silence); the status thread processes the input packets
// the monitor leaves in a one-packet mailbox; each output pulse runs on a
// thread of its own. All of them stop cooperatively and are joined by
// Release and the destructor (the monitor first, then the port closes).
//
// Values are the complement of the PLC bits (SignalValues.h): GetInput
// answers 1 while the input's bit is 0; SetOutput(i, false) sets the bit.
// Operations before Initialise, after Release, with a bad index or an
// unknown name answer 2 and change nothing.

#include "engine/frame/log/FileLog.h"
#include "engine/frame/serial/SerialIO.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/plc/FrameReceiver.h"
#include "engine/machineio/plc/MachineIOReports.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"

#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CPLCMachineIO final : public CBaseMachineIO
{
public:
    // Opens the kill event by name and starts the status thread. `reports`
    // (kept, not owned) defaults to the engine's.
    explicit CPLCMachineIO(const std::string& killEventName,
                           kyv::machineio::MachineIOReports* reports = nullptr);
    ~CPLCMachineIO() override;
    CPLCMachineIO(const CPLCMachineIO&) = delete;
    CPLCMachineIO& operator=(const CPLCMachineIO&) = delete;

    // Opens the port, starts the monitor and handshakes (3 attempts of two
    // output writes and 2000 ms for the first input packet). False with the
    // reason in `errorText` ("NO RESPONSE FROM PLC", "Could NOT open COM...");
    // false also when already started. `logEnabled` 1 logs to
    // log\MachineIO.log, 2 also every packet.
    bool Initialise(int portNumber, int baudRate, int parity, int byteSize, int stopBits,
                    int logEnabled, std::string& errorText);

    bool Release() override;
    bool ClosePort() override;
    int GetInputByName(const std::string& name) override;
    int GetInput(int index) override;
    int SetOutputByName(const std::string& name, bool value) override;
    int SetOutput(int index, bool value) override;
    int SetOutputState(int index, bool value) override;
    void PulseOutputByName(const std::string& name, int milliseconds) override;
    bool PulseOutput(int index, int milliseconds) override;
    int ToggleOutputByName(const std::string& name) override;
    int GetOutputByName(const std::string& name) override;
    int GetOutput(int index) override;
    void GetInputNames(std::vector<std::string>& names) override;
    void GetOutputNames(std::vector<std::string>& names) override;
    bool SetInputChangeHandler(std::unique_ptr<MachineInputChangeHandler> handler) override;
    void RequestInputRefresh() override;
    std::string QueryOutputs(int queryType) override;
    bool QueryAWAOutputs(int queryType, double width, double secondWidth) override;
    int GetErrorCount() override;
    void GetAWAWidthLimits(int& first, int& second) override;
    void WriteLog(const std::string& text) override;

    // Applies data\PLCInputOutputStatus.xml: each "Output" element's "Name"
    // set on ("Active") or off; false when the file does not exist.
    bool GetInputOutputStatusFromFile();

    // The words as they stand (for diagnostics and tests).
    std::array<int, 4> InputWords() const;
    std::array<int, 4> OutputWords() const;
    bool LinkUp() const { return linkUp_.load(); }
    // Whether an input packet waits for the status thread: none waiting
    // means the last one the reader kept, and its output refresh, are done.
    bool InputPacketWaiting() const;
    int TotalInputPacketErrors() const { return totalPacketErrors_.load(); }

private:
    enum FrameKind : int
    {
        kWriteReply = 0,
        kInputPacket = 1,
        kQueryReply = 3,
        kBadFrame = 4,
        kLinkEnded = 5,
        kDropped = 6,
    };
    enum class CharRead
    {
        Ok,
        LinkEnded,
    };

    bool Started() const { return started_.load(); }
    bool OpenSerialPort(std::string& errorText);
    void LogPortSettings();
    static void StopThread(std::unique_ptr<kyv::kernel::Thread>& thread);
    // Takes the output lock itself (it may be held already).
    void SendOutputPacket();
    void SendFrame(const std::string& frame);
    void LogOutputStatus();

    // The monitor thread and its receive state machine.
    void MonitorLoop(kyv::kernel::ThreadControl& control);
    int ReadPacket(std::string& data, kyv::kernel::ThreadControl& control);
    CharRead ReadFrameChar(char& c, kyv::kernel::ThreadControl& control);
    bool BouncePort();
    void LogErrorCounts();

    // The status thread.
    void StartStatusThread();
    void StatusLoop(kyv::kernel::ThreadControl& control);
    void QueueInputPacket(const std::string& data);
    void ProcessMailbox(const std::string& data);
    void ProcessInputStatus(const std::string& data);
    void NoteRailCycle(int rail, int oldValue, int newValue);
    void OnPLCEvent(int code);
    void OnPLCError(int code);

    void StopPulses();
    void Info(const std::string& text);
    void Error(const std::string& text);
    void PacketInfo(const std::string& text);

    kyv::machineio::MachineIOReports& reports_;
    std::shared_ptr<kyv::kernel::Event> killEvent_;

    std::atomic<bool> started_{false};
    // Guards the output words, every output write and the port's
    // replacement; a thread may take it again.
    mutable std::recursive_mutex outputLock_;
    std::unique_ptr<CSerialIO> port_;
    std::array<int, 4> outputWords_{};
    bool widthOutputsChanged_ = false;
    int portNumber_ = 0, baudRate_ = 0, parity_ = 0, byteSize_ = 0, stopBits_ = 0;

    std::unique_ptr<CFileLog> log_;
    bool packetLogging_ = false;

    // The monitor's side.
    std::unique_ptr<kyv::kernel::Thread> monitor_;
    std::atomic<bool> awaitingFirstInput_{false};
    std::atomic<bool> linkUp_{false};
    std::atomic<int> totalPacketErrors_{0};
    int consecutivePacketErrors_ = 0;
    int serialReadErrors_ = 0;
    plc::FrameReceiver receiver_;

    // One data query at a time; the answer comes from the monitor.
    std::mutex queryLock_;
    std::mutex answerMutex_;
    bool queryPending_ = false;
    std::string queryAnswer_;
    std::atomic<int> expectedQueryLength_{0};
    kyv::kernel::Event responseEvent_{kyv::kernel::EventReset::Manual};

    // The status thread's side.
    std::unique_ptr<kyv::kernel::Thread> status_;
    mutable std::mutex mailboxMutex_;
    std::optional<std::string> mailbox_;
    int packetCounter_ = 0;
    std::array<std::atomic<int>, 4> inputWords_{};
    std::atomic<bool> inputRefreshRequested_{false};
    bool handlerRetry_ = false;
    int lastEventCode_ = 0;
    int lastErrorCode_ = 0;
    std::array<double, 2> busyStart_{};
    std::array<double, 2> stagingStart_{};
    std::mutex handlerMutex_;
    std::unique_ptr<MachineInputChangeHandler> handler_;

    std::mutex limitsMutex_;
    int widthLimitFirst_ = 0;
    int widthLimitSecond_ = 0;

    // Every pulse has its own thread and state; finished ones are reaped.
    std::mutex pulsesMutex_;
    std::list<std::unique_ptr<kyv::kernel::Thread>> pulses_;
};
