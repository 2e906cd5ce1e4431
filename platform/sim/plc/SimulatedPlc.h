#pragma once
// A simulated machine-I/O PLC on the master side of a pseudo-terminal.
//
// It keeps four input and four output words and a data memory of 16-bit
// words. Write frames ("@00WD" + start word + words) and read frames ("@00RD"
// + start word + count) are checked (frame check characters) and answered
// "@00WD00" / "@00RD00" + data; a frame with a wrong check is answered with
// end code 13 and not applied. Writes to word 235 are the output words.
// Every period (500 ms of the installed clock unless told) it sends its
// input words as "@00EX" + 16 hexadecimal digits.
//
// The conveyor-width adjustment: while "Enable AWA" (output bit 64) is on, a
// rising "Move AWA" (bit 75) raises input 7 ("AWA Moving") for the scripted
// move time and then makes word 1002 report the width last written to word
// 1000 (digits as written: tenths of a millimetre in BCD), a rising "Home
// AWA" (bit 65) raises input 10 ("AWA Axis Homing") and a rising "Calibrate
// AWA" (bit 66) input 9 ("AWA Calibrating") for their scripted times. Without
// "Enable AWA" the PLC ignores them. The lighting window homes through its
// own output "Lighting Controller AWA Home" (bit 74), which raises input 10
// without "Enable AWA".
//
// The conveyor on the line (LineConveyor): boards offered from upstream
// are carried in, stopped under the camera and carried on once the engine
// signals their result; once the PLC has a line (boards were offered or
// their availability set), the conveyor's input bits (board present,
// conveyor in use, rail busy) are its own, whatever the input words say;
// without one the input words set them as any other input. The line
// observer hears what happens to each board on the packet thread, before
// the input packet that shows it is sent.
//
// Faults: silence (no input packets, no replies), a wrong check on the next
// input packet, garbage before each frame, the frame trailer ("*" and
// carriage return unless told), and one input bit that never rises (a PLC
// that never reports a move, homing or calibration).
//
// The packet thread sleeps until the next thing due (a packet, the end of
// an action or of a carrying, an offered board) or until an output write,
// an offer or a new period wakes it: it never polls.

#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"
#include "platform/sim/knobs/FaultKnobs.h"
#include "platform/sim/plc/LineConveyor.h"
#include "platform/sim/serial/SerialPeer.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kyv::sim
{

class SimulatedPlc final : public SerialPeer
{
public:
    SimulatedPlc();
    ~SimulatedPlc() override;

    // Starts the line's reader and the packet thread.
    void Run();

    // The fault knobs as one table: silent, corrupt-next-input-packet,
    // garbage and trailer (the fault setters below).
    FaultKnobs<SimulatedPlc> Knobs() { return {*this, FaultKnobRows()}; }
    static std::span<const FaultKnobRow<SimulatedPlc>> FaultKnobRows();

    void SetPeriod(std::chrono::milliseconds period);
    void SetSilent(bool silent);
    // The next `count` read frames get no reply (a PLC that misses frames).
    void SetUnansweredReads(int count);
    void SetInputWord(int word, int value);
    // Sets or clears one bit of input word 0.
    void SetInputBit(int bit, bool set);
    void SetTrailer(std::string trailer);
    void SetGarbage(std::string garbage);
    void CorruptNextInputPacket();
    // The conveyor-width actions the PLC runs on a rising output.
    enum class AwaAction
    {
        Move,
        Home,
        Calibrate,
        LightingHome
    };
    void SetAwaTime(AwaAction action, std::chrono::milliseconds time);
    void SetAwaMoveTime(std::chrono::milliseconds time);
    // The input bit (0 to 63) that never rises in the packets sent; -1: none.
    void SetStuckInput(int bit);
    void SetWord(int address, int value);

    // Sends the input packet now (besides the periodic ones).
    void SendInputPacket();

    // Boards the upstream machine offers from now on (LineConveyor::Offer).
    void OfferBoards(const BoardOffer& offer);
    void SetCarryTimes(std::chrono::milliseconds in, std::chrono::milliseconds out);
    // Called on the packet thread with each line event, no lock held, before
    // the input packet that shows it; set it before Run.
    void SetLineObserver(std::function<void(const LineEvent&)> observer);
    // Whether an offered board exists (its scene has been written); called on
    // the packet thread under the device's lock (it must not call the
    // device). NoteBoardsChanged() has the line look again.
    void SetBoardAvailability(LineConveyor::Availability available);
    void NoteBoardsChanged();
    // Boards that have left the machine.
    int BoardsLeft() const;

    std::array<int, 4> OutputWords() const;
    int Word(int address) const;
    // Every frame received (with its check characters and end).
    std::vector<std::string> Frames() const;
    void ClearFrames();
    int OutputWrites() const;
    int InputPacketsSent() const;
    int AwaMoves() const;
    // How often the action was started.
    int AwaActions(AwaAction action) const;

protected:
    void OnBytes(std::string_view bytes) override;

private:
    void HandleFrame(const std::string& frame);
    void ApplyOutputs(const std::array<int, 4>& words);
    // Under the lock: ends the actions due; the next end still to come.
    std::optional<std::chrono::steady_clock::time_point>
    EndAwaActions(std::chrono::steady_clock::time_point now);
    // Moves the line on and tells the observer; the line's next deadline.
    std::optional<std::chrono::steady_clock::time_point>
    StepLine(std::chrono::steady_clock::time_point now);

    // One conveyor-width action: its output bit in output word 2, its input
    // bit in input word 0, and its state.
    struct AwaRun
    {
        int outputBit;
        int inputBit;
        bool needsEnable;
        std::chrono::milliseconds time{2000};
        bool running = false;
        std::chrono::steady_clock::time_point end{};
        int started = 0;
    };
    void PacketLoop(kernel::ThreadControl& control);
    void SendFrame(const std::string& text);

    mutable std::mutex mutex_;
    std::string pending_;
    std::array<int, 4> inputs_{};
    std::array<int, 4> outputs_{};
    std::map<int, int> memory_;
    std::vector<std::string> frames_;
    std::chrono::milliseconds period_{500};
    std::array<AwaRun, 4> awa_{{{11, 7, true}, {1, 10, true}, {2, 9, true}, {10, 10, false}}};
    int stuckInput_ = -1;
    bool silent_ = false;
    int unansweredReads_ = 0;
    bool corruptNext_ = false;
    std::string trailer_ = "*\r";
    std::string garbage_;
    int outputWrites_ = 0;
    int packetsSent_ = 0;
    // Held by the periodic sender from its decision to send until the next
    // packet is scheduled, and by SetPeriod.
    std::mutex periodicMutex_;
    std::chrono::steady_clock::time_point nextPacket_{};
    LineConveyor line_;
    bool lineFitted_ = false;
    std::function<void(const LineEvent&)> lineObserver_;
    LineConveyor::Availability boardAvailable_;
    // Set when something may have changed what is due next.
    kernel::Event wake_{kernel::EventReset::Auto};
    kernel::Thread packets_;
};

} // namespace kyv::sim
