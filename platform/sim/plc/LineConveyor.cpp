/*
 * Moves one board at a time from a queue through the phases Empty, CarryingIn, Present and
 * CarryingOut. Offer stamps each board with the time it falls due, and Step compares those times
 * and the output bits with the phase and reports each change. InputBits and NextDeadline only read
 * the phase that Step left. Nothing here locks, so the caller must keep calls from overlapping.
 */
#include "platform/sim/plc/LineConveyor.h"

#include <algorithm>

namespace kyv::sim
{

namespace
{

// Bit numbers run on across the 16-bit words: 44 is word 2, bit 12.
bool OutputOn(const std::array<int, 4>& outputs, int bit)
{
    return (outputs[static_cast<std::size_t>(bit / 16)] >> (bit % 16)) & 1;
}

} // namespace

const char* LineEventText(LineEvent::Kind kind)
{
    switch (kind)
    {
    case LineEvent::Kind::CarryingIn:
        return "carrying in";
    case LineEvent::Kind::Present:
        return "present";
    case LineEvent::Kind::CarryingOut:
        return "carrying out";
    case LineEvent::Kind::Left:
        return "left";
    }
    return "";
}

void LineConveyor::SetCarryTimes(std::chrono::milliseconds in, std::chrono::milliseconds out)
{
    // A carrying already under way keeps its phaseEnd_; the new times count from the next one.
    carryIn_ = in;
    carryOut_ = out;
}

void LineConveyor::Offer(const BoardOffer& offer, LineTime now)
{
    // Also keeps the modulo below from dividing by zero.
    if (offer.boards.empty())
        return;
    // With a last waiting board due at 10 s and a period of 2 s, an offer made at 5 s starts at 12
    // s, one made at 20 s starts at 20 s.
    LineTime at = upstream_.empty() ? now : std::max(now, upstream_.back().offered + offer.period);
    for (int i = 0; i < offer.count; ++i, at += offer.period)
    {
        ++offered_;
        upstream_.push_back(
            {offered_, offer.boards[static_cast<std::size_t>(i) % offer.boards.size()], at});
    }
}

std::vector<LineEvent> LineConveyor::Step(LineTime now, const std::array<int, 4>& outputs,
                                          const Availability& available)
{
    std::vector<LineEvent> events;
    // Repeats until no phase changes, so one call can pass through several, as with carry times of
    // zero. It ends because each round trip uses up a queued board.
    for (bool moved = true; moved;)
    {
        moved = false;
        switch (phase_)
        {
        case Phase::Empty:
            // Only the front board is looked at, so one that is not due or does not exist yet
            // holds back those behind it.
            if (!upstream_.empty() && upstream_.front().offered <= now &&
                !OutputOn(outputs, kStopBoardsLoadingOutput) &&
                (!available || available(upstream_.front().board)))
            {
                onConveyor_ = upstream_.front();
                upstream_.pop_front();
                phase_ = Phase::CarryingIn;
                phaseEnd_ = now + carryIn_;
                events.push_back(
                    {LineEvent::Kind::CarryingIn, onConveyor_.number, onConveyor_.board, false});
                moved = true;
            }
            break;
        case Phase::CarryingIn:
            if (now >= phaseEnd_)
            {
                phase_ = Phase::Present;
                events.push_back(
                    {LineEvent::Kind::Present, onConveyor_.number, onConveyor_.board, false});
                moved = true;
            }
            break;
        case Phase::Present:
        {
            const bool good = OutputOn(outputs, kGoodBoardOutput);
            const bool bad = OutputOn(outputs, kBadBoardOutput);
            if (good || bad)
            {
                // With both result bits on, the board counts as bad.
                good_ = good && !bad;
                phase_ = Phase::CarryingOut;
                phaseEnd_ = now + carryOut_;
                events.push_back(
                    {LineEvent::Kind::CarryingOut, onConveyor_.number, onConveyor_.board, good_});
                moved = true;
            }
            break;
        }
        case Phase::CarryingOut:
            if (now >= phaseEnd_)
            {
                phase_ = Phase::Empty;
                ++left_;
                events.push_back(
                    {LineEvent::Kind::Left, onConveyor_.number, onConveyor_.board, good_});
                moved = true;
            }
            break;
        }
    }
    return events;
}

int LineConveyor::InputBits() const
{
    constexpr int kBusy = 1 << kRailBusyInput;
    switch (phase_)
    {
    case Phase::Empty:
        return 0;
    case Phase::CarryingIn:
    case Phase::CarryingOut:
        return kBusy | 1 << kConveyorInUseInput;
    case Phase::Present:
        return kBusy | 1 << kBoardPresentInput;
    }
    return 0;
}

int LineConveyor::DrivenBits()
{
    return 1 << kBoardPresentInput | 1 << kConveyorInUseInput | 1 << kRailBusyInput;
}

// Ask after Step with the same `now`: Step has then ended any carrying that was due, so phaseEnd_
// lies ahead.
std::optional<LineTime> LineConveyor::NextDeadline(LineTime now) const
{
    switch (phase_)
    {
    case Phase::Empty:
        // An offer waits for its time; one that is due waits for loading to
        // be allowed again, which an output write tells.
        if (!upstream_.empty() && upstream_.front().offered > now)
            return upstream_.front().offered;
        return std::nullopt;
    case Phase::CarryingIn:
    case Phase::CarryingOut:
        return phaseEnd_;
    case Phase::Present:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kyv::sim
