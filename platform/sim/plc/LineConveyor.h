#pragma once
// The simulated machine's conveyor as its PLC runs it on a production line.
//
// The upstream machine offers boards one after another (a line's "board
// available"): each offered board waits upstream until the conveyor is empty
// and loading is not stopped ("Stop Boards Loading"), then the conveyor
// carries it in ("Rail 1 Busy" and "Conveyor In Use" on) and stops it under
// the camera ("Board Present Rail1" on, "Conveyor In Use" off). There it
// stays, inspected or held for the operator's decision, until the engine
// signals its result ("Good Board" or "Bad Board" on); then the conveyor
// carries it on downstream ("Board Present Rail1" off, "Conveyor In Use" on)
// and the rail is free again ("Rail 1 Busy" and "Conveyor In Use" off).
//
// A board is taken only once it exists (its synthesised board has been
// written): until then the upstream machine holds it and the ones behind it.
//
// The model has no clock and no thread of its own: the PLC steps it with the
// time and its output words, and reads the input bits it drives.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kyv::sim
{

using LineTime = std::chrono::steady_clock::time_point;

// Boards the upstream machine offers: `count` of them, the first at once and
// then one every `period`, named in turn from `boards` (the synthesised
// boards each one is; a board's name is its scene's).
struct BoardOffer
{
    int count = 0;
    std::chrono::milliseconds period{0};
    std::vector<std::string> boards;
};

// What happened to a board on the line.
struct LineEvent
{
    enum class Kind
    {
        // The conveyor took the board from upstream: it is on its way under
        // the camera (the camera must see it before "Board Present" rises).
        CarryingIn,
        // The board stands under the camera.
        Present,
        // The engine signalled the result: the board goes downstream.
        CarryingOut,
        // The board has left the machine.
        Left,
    };
    Kind kind;
    // The board's number on the line (1 for the first) and its name.
    int number = 0;
    std::string board;
    // CarryingOut and Left: the engine said "Good Board" (else "Bad Board").
    bool good = false;
};

// The event's word as the PLC program logs it ("carrying in", ...).
const char* LineEventText(LineEvent::Kind kind);

class LineConveyor
{
public:
    // Input bits of word 0 the conveyor drives, and the output bits it reads
    // (bit numbers as the machine's signal tables give them).
    static constexpr int kBoardPresentInput = 1;
    static constexpr int kConveyorInUseInput = 8;
    static constexpr int kRailBusyInput = 11;
    static constexpr int kGoodBoardOutput = 1;
    static constexpr int kBadBoardOutput = 2;
    static constexpr int kStopBoardsLoadingOutput = 44;

    // How long the conveyor takes to carry a board in and out.
    void SetCarryTimes(std::chrono::milliseconds in, std::chrono::milliseconds out);

    // Queues the offered boards, the first offered at `now`; a later offer
    // follows the boards still waiting.
    void Offer(const BoardOffer& offer, LineTime now);

    // Whether a board of that name exists (can be taken from upstream).
    using Availability = std::function<bool(const std::string& board)>;

    // Moves the line on to `now` under the PLC's output words; the events
    // of what happened, in order. Without `available` every board exists.
    std::vector<LineEvent> Step(LineTime now, const std::array<int, 4>& outputs,
                                const Availability& available = {});

    // Input word 0's bits the conveyor sets now (the others clear).
    int InputBits() const;
    // The mask of the bits it drives.
    static int DrivenBits();
    // When the line next moves by itself after `now` (an offer falling due,
    // a carrying that ends); nothing while it only waits for the engine's
    // outputs, for a board to exist or has nothing to do.
    std::optional<LineTime> NextDeadline(LineTime now) const;

    // Boards offered and not yet taken, and those that have left.
    int Waiting() const { return static_cast<int>(upstream_.size()); }
    int LeftCount() const { return left_; }

private:
    enum class Phase
    {
        Empty,
        CarryingIn,
        Present,
        CarryingOut,
    };
    struct Upstream
    {
        int number;
        std::string board;
        LineTime offered;
    };

    std::chrono::milliseconds carryIn_{1500};
    std::chrono::milliseconds carryOut_{1500};
    std::deque<Upstream> upstream_;
    int offered_ = 0;
    int left_ = 0;
    Phase phase_ = Phase::Empty;
    Upstream onConveyor_{};
    bool good_ = false;
    LineTime phaseEnd_{};
};

} // namespace kyv::sim
