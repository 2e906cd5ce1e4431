/*
 * Plays the PLC's side of the link: it answers read and write frames and sends input packets from
 * a thread of its own. OnBytes gathers frames and HandleFrame runs them against the memory and
 * output words; the packet thread then ends timed actions, steps the conveyor line and reports the
 * resulting input bits. mutex_ guards the state both sides share and is released before anything
 * is sent. Where both locks are needed, periodicMutex_ is taken first. wake_ makes the thread work
 * out its deadlines again.
 */
#include "platform/sim/plc/SimulatedPlc.h"

#include "platform/sim/plc/PlcText.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cstdlib>

namespace kyv::sim
{

namespace
{

// Four words written to kOutputWord become the outputs instead of going to memory_. When a Move
// action ends, the value at kWidthWord is copied to kCurrentWidthWord.
constexpr int kOutputWord = 235;
constexpr int kWidthWord = 1000;
constexpr int kCurrentWidthWord = 1002;

// The mask keeps the text at four digits: -1 gives "FFFF".
std::string Hex4(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value) & 0xFFFFu);
    return text;
}

// Fails if the text is too short or strtol stops before the end of the cut piece, as for "00G1" in
// base 16. `value` is set only on success.
bool ParseNumber(const std::string& text, std::size_t at, std::size_t length, int base, int& value)
{
    if (at + length > text.size())
        return false;
    const std::string digits = text.substr(at, length);
    char* end = nullptr;
    const long parsed = std::strtol(digits.c_str(), &end, base);
    if (end != digits.c_str() + digits.size())
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

SimulatedPlc::SimulatedPlc() = default;

SimulatedPlc::~SimulatedPlc()
{
    // The packet loop can still send until it is joined, so it ends before Stop.
    packets_.RequestStop();
    packets_.Join();
    Stop();
}

void SimulatedPlc::Run()
{
    // Comes before the thread, whose first packet is due at once.
    Start();
    packets_.Start([this](kernel::ThreadControl& control) { PacketLoop(control); });
}

void SimulatedPlc::SetPeriod(std::chrono::milliseconds period)
{
    // Under the periodic sender's lock: a periodic packet that was being sent
    // is in the line when this returns, and the next comes a new period later.
    {
        std::lock_guard periodic(periodicMutex_);
        std::lock_guard lock(mutex_);
        period_ = period;
        nextPacket_ = timing::SteadyNow() + period;
    }
    // The loop may be asleep until the old packet time.
    wake_.Set();
}

// While silent, frames are still recorded but neither run nor answered, and no input packet goes
// out. Timed actions and the line carry on.
void SimulatedPlc::SetSilent(bool silent)
{
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void SimulatedPlc::SetUnansweredReads(int count)
{
    std::lock_guard lock(mutex_);
    unansweredReads_ = std::max(count, 0);
}

// A word outside 0 to 3 throws from at(). Once the line is fitted, the bits it drives in word 0
// are replaced in each packet, whatever is set here.
void SimulatedPlc::SetInputWord(int word, int value)
{
    std::lock_guard lock(mutex_);
    inputs_.at(static_cast<std::size_t>(word)) = value;
}

void SimulatedPlc::SetInputBit(int bit, bool set)
{
    std::lock_guard lock(mutex_);
    if (set)
        inputs_[0] |= 1 << bit;
    else
        inputs_[0] &= ~(1 << bit);
}

// Follows the check digits of replies and input packets alike; neither it nor the garbage put in
// front is covered by the check.
void SimulatedPlc::SetTrailer(std::string trailer)
{
    std::lock_guard lock(mutex_);
    trailer_ = std::move(trailer);
}

void SimulatedPlc::SetGarbage(std::string garbage)
{
    std::lock_guard lock(mutex_);
    garbage_ = std::move(garbage);
}

// Holds for one packet. While silent the request stays pending, since SendInputPacket returns
// before it reads the flag.
void SimulatedPlc::CorruptNextInputPacket()
{
    std::lock_guard lock(mutex_);
    corruptNext_ = true;
}

void SimulatedPlc::SetAwaTime(AwaAction action, std::chrono::milliseconds time)
{
    std::lock_guard lock(mutex_);
    awa_.at(static_cast<std::size_t>(action)).time = time;
}

void SimulatedPlc::OfferBoards(const BoardOffer& offer)
{
    {
        std::lock_guard lock(mutex_);
        line_.Offer(offer, timing::SteadyNow());
        // From here on the line's own bits go into the input packets; until then word 0 is sent as
        // set by hand.
        lineFitted_ = true;
    }
    wake_.Set();
}

void SimulatedPlc::SetCarryTimes(std::chrono::milliseconds in, std::chrono::milliseconds out)
{
    std::lock_guard lock(mutex_);
    line_.SetCarryTimes(in, out);
}

// The observer runs on the packet thread with neither lock held. As StepLine works on a copy, the
// old observer may still get events just after this returns.
void SimulatedPlc::SetLineObserver(std::function<void(const LineEvent&)> observer)
{
    std::lock_guard lock(mutex_);
    lineObserver_ = std::move(observer);
}

// `available` is called with mutex_ held, so it should be short and stay clear of this object's
// methods that lock it.
void SimulatedPlc::SetBoardAvailability(LineConveyor::Availability available)
{
    std::lock_guard lock(mutex_);
    boardAvailable_ = std::move(available);
    lineFitted_ = true;
}

// The line gives no deadline for a due board that does not exist yet; without this wake it would
// be asked for again only at the loop's next pass, at the latest for the next packet.
void SimulatedPlc::NoteBoardsChanged()
{
    wake_.Set();
}

int SimulatedPlc::BoardsLeft() const
{
    std::lock_guard lock(mutex_);
    return line_.LeftCount();
}

void SimulatedPlc::SetAwaMoveTime(std::chrono::milliseconds time)
{
    SetAwaTime(AwaAction::Move, time);
}

void SimulatedPlc::SetStuckInput(int bit)
{
    std::lock_guard lock(mutex_);
    // Numbers run across the four words, so 20 is word 1, bit 4; anything outside 0 to 63 means no
    // stuck input.
    stuckInput_ = bit >= 0 && bit < 64 ? bit : -1;
}

void SimulatedPlc::SetWord(int address, int value)
{
    std::lock_guard lock(mutex_);
    memory_[address] = value;
}

std::array<int, 4> SimulatedPlc::OutputWords() const
{
    std::lock_guard lock(mutex_);
    return outputs_;
}

int SimulatedPlc::Word(int address) const
{
    std::lock_guard lock(mutex_);
    const auto found = memory_.find(address);
    return found == memory_.end() ? 0 : found->second;
}

std::vector<std::string> SimulatedPlc::Frames() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

void SimulatedPlc::ClearFrames()
{
    std::lock_guard lock(mutex_);
    frames_.clear();
}

int SimulatedPlc::OutputWrites() const
{
    std::lock_guard lock(mutex_);
    return outputWrites_;
}

int SimulatedPlc::InputPacketsSent() const
{
    std::lock_guard lock(mutex_);
    return packetsSent_;
}

int SimulatedPlc::AwaMoves() const
{
    return AwaActions(AwaAction::Move);
}

int SimulatedPlc::AwaActions(AwaAction action) const
{
    std::lock_guard lock(mutex_);
    return awa_.at(static_cast<std::size_t>(action)).started;
}

void SimulatedPlc::SendInputPacket()
{
    std::string text = "@00EX";
    bool corrupt = false;
    {
        std::lock_guard lock(mutex_);
        if (silent_)
            return;
        std::array<int, 4> words = inputs_;
        if (lineFitted_)
            words[0] = (words[0] & ~LineConveyor::DrivenBits()) | line_.InputBits();
        // Cleared last, so a stuck input reads as off even when the line or an action sets it.
        if (stuckInput_ >= 0)
            words[static_cast<std::size_t>(stuckInput_ / 16)] &= ~(1 << (stuckInput_ % 16));
        // With nothing but a board present, word 0 is 2048 + 2 = 2050 and the text becomes
        // "@00EX0802000000000000".
        for (int word : words)
            text += Hex4(word);
        corrupt = corruptNext_;
        corruptNext_ = false;
        ++packetsSent_;
    }
    if (!corrupt)
    {
        SendFrame(text);
        return;
    }
    std::string check = PlcCheck(text);
    // Always differs from the right digit and stays a hexadecimal one: "5A" becomes "50", "50"
    // becomes "51". SendFrame is bypassed because it would add a correct check.
    check[1] = check[1] == '0' ? '1' : '0';
    std::string garbage;
    std::string trailer;
    {
        std::lock_guard lock(mutex_);
        garbage = garbage_;
        trailer = trailer_;
    }
    Send(garbage + text + check + trailer);
}

void SimulatedPlc::SendFrame(const std::string& text)
{
    std::string garbage;
    std::string trailer;
    {
        std::lock_guard lock(mutex_);
        garbage = garbage_;
        trailer = trailer_;
    }
    Send(garbage + text + PlcCheck(text) + trailer);
}

// A frame may arrive in pieces, as pending_ lasts between calls; it has no lock, so calls must not
// overlap. Characters before an "@" are dropped, and so is a frame that passes 256 characters
// without its carriage return.
void SimulatedPlc::OnBytes(std::string_view bytes)
{
    for (char c : bytes)
    {
        if (pending_.empty() && c != '@')
            continue;
        pending_ += c;
        if (c == '\r')
        {
            HandleFrame(pending_);
            pending_.clear();
        }
        else if (pending_.size() > 256)
            pending_.clear();
    }
}

void SimulatedPlc::HandleFrame(const std::string& frame)
{
    {
        std::lock_guard lock(mutex_);
        frames_.push_back(frame);
        if (silent_)
            return;
    }
    const std::size_t star = frame.find('*');
    // "@00", two command letters and two check digits make 7 characters before the star; with
    // fewer, the cuts below would go wrong.
    if (star == std::string::npos || star < 7)
        return;
    const std::string body = frame.substr(0, star - 2);
    const std::string check = frame.substr(star - 2, 2);
    const std::string command = body.substr(3, 2);
    if (PlcCheck(body) != check)
    {
        // The command is not run; the reply carries "13" where a success has "00".
        SendFrame("@00" + command + "13");
        return;
    }
    int start = 0;
    if (!ParseNumber(body, 5, 4, 10, start))
        return;
    if (command == "WD")
    {
        std::vector<int> words;
        for (std::size_t at = 9; at + 4 <= body.size(); at += 4)
        {
            int word = 0;
            if (!ParseNumber(body, at, 4, 16, word))
                return;
            words.push_back(word);
        }
        // "@00WD0235" with the data "0001000010000000" gives words[2] = 0x1000, which is output
        // 44. A write of another length to this address goes to memory_.
        if (start == kOutputWord && words.size() == 4)
            ApplyOutputs({words[0], words[1], words[2], words[3]});
        else
        {
            std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < words.size(); ++i)
                memory_[start + static_cast<int>(i)] = words[i];
        }
        SendFrame("@00WD00");
    }
    else if (command == "RD")
    {
        int count = 0;
        if (!ParseNumber(body, 9, 4, 10, count))
            return;
        std::string data;
        {
            std::lock_guard lock(mutex_);
            // Only reads with a correct check and valid numbers use up the count.
            if (unansweredReads_ > 0)
            {
                --unansweredReads_;
                return;
            }
            // An address never written reads as 0, since operator[] creates it so. A reply holds
            // at most 100 words.
            for (int i = 0; i < count && i < 100; ++i)
                data += Hex4(memory_[start + i]);
        }
        SendFrame("@00RD00" + data);
    }
}

void SimulatedPlc::ApplyOutputs(const std::array<int, 4>& words)
{
    // The line and the actions may move on what was written.
    wake_.Set();
    std::lock_guard lock(mutex_);
    const int before = outputs_[2];
    outputs_ = words;
    ++outputWrites_;
    const bool enabled = words[2] & 1;
    for (AwaRun& run : awa_)
    {
        // Only a change from off to on starts an action. With outputBit 2, word 2 going from 1 to
        // 5 starts it; writing 5 again does not, nor does a new edge while it runs.
        const bool rising = ((words[2] >> run.outputBit) & 1) && !((before >> run.outputBit) & 1);
        if (!rising || run.running || (run.needsEnable && !enabled))
            continue;
        run.running = true;
        ++run.started;
        // Stays on for as long as the action runs; EndAwaActions clears it.
        inputs_[0] |= 1 << run.inputBit;
        run.end = timing::SteadyNow() + run.time;
    }
}

// Ends the actions whose time is up and returns the earliest end among those still running. The
// caller must hold mutex_.
std::optional<std::chrono::steady_clock::time_point>
SimulatedPlc::EndAwaActions(std::chrono::steady_clock::time_point now)
{
    std::optional<std::chrono::steady_clock::time_point> next;
    for (std::size_t i = 0; i < awa_.size(); ++i)
    {
        AwaRun& run = awa_[i];
        if (!run.running)
            continue;
        if (now < run.end)
        {
            next = next ? std::min(*next, run.end) : run.end;
            continue;
        }
        run.running = false;
        inputs_[0] &= ~(1 << run.inputBit);
        // Until the move ends, reads of the current width still give the old value.
        if (i == static_cast<std::size_t>(AwaAction::Move))
            memory_[kCurrentWidthWord] = memory_[kWidthWord];
    }
    return next;
}

std::optional<std::chrono::steady_clock::time_point>
SimulatedPlc::StepLine(std::chrono::steady_clock::time_point now)
{
    std::vector<LineEvent> events;
    std::function<void(const LineEvent&)> observer;
    std::optional<std::chrono::steady_clock::time_point> next;
    {
        // The availability looks at a file: a moment under the lock.
        std::lock_guard lock(mutex_);
        events = line_.Step(now, outputs_, boardAvailable_);
        next = line_.NextDeadline(now);
        observer = lineObserver_;
    }
    if (observer)
        for (const LineEvent& event : events)
            observer(event);
    return next;
}

void SimulatedPlc::PacketLoop(kernel::ThreadControl& control)
{
    {
        std::lock_guard periodic(periodicMutex_);
        nextPacket_ = timing::SteadyNow();
    }
    using TimePoint = std::chrono::steady_clock::time_point;
    for (;;)
    {
        // One time serves the whole pass. Actions and line come before the packet, so a packet
        // sent in this pass already shows their changes.
        const TimePoint now = timing::SteadyNow();
        std::optional<TimePoint> due;
        {
            std::lock_guard lock(mutex_);
            due = EndAwaActions(now);
        }
        if (const auto lineDue = StepLine(now))
            due = due ? std::min(*due, *lineDue) : *lineDue;
        {
            std::lock_guard periodic(periodicMutex_);
            if (now >= nextPacket_)
            {
                // Takes mutex_ itself, so the lock below must come after it. Holding
                // periodicMutex_ meanwhile makes SetPeriod wait until the packet is sent.
                SendInputPacket();
                std::lock_guard lock(mutex_);
                // Counted from this pass, not from the missed time, so a late loop does not send a
                // burst to catch up.
                nextPacket_ = now + period_;
            }
            due = due ? std::min(*due, nextPacket_) : nextPacket_;
        }
        // Rounded up: 0.4 ms left waits 1 ms, where rounding down to 0 would spin until the time
        // came.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - now);
        const auto woken = kernel::WaitAny({&control.StopEvent(), &wake_},
                                           std::max(wait, std::chrono::milliseconds(0)));
        // Index 0 is the stop event; a wake or a timeout just starts another pass.
        if (woken.status == kernel::WaitStatus::Signalled && woken.index == 0)
            return;
    }
}

} // namespace kyv::sim
