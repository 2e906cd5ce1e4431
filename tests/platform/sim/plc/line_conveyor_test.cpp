// The simulated machine's conveyor on its line: offered boards are carried
// in one at a time, stand under the camera until the engine signals a
// result, and leave good or bad; "Stop Boards Loading" and a board not yet
// written hold the next one upstream; the offer's text is checked.

#include "platform/sim/plc/BoardOfferText.h"
#include "platform/sim/plc/LineConveyor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using kyv::sim::BoardOffer;
using kyv::sim::LineConveyor;
using kyv::sim::LineEvent;
using kyv::sim::LineTime;
using Kind = LineEvent::Kind;

constexpr int kPresent = 1 << LineConveyor::kBoardPresentInput;
constexpr int kInUse = 1 << LineConveyor::kConveyorInUseInput;
constexpr int kBusy = 1 << LineConveyor::kRailBusyInput;

// Packs output numbers into four words of 16 bits, as Step takes them: output 18 would be bit 2 of
// word 1.
std::array<int, 4> Outputs(std::initializer_list<int> bits)
{
    std::array<int, 4> words{};
    for (const int bit : bits)
        words[static_cast<std::size_t>(bit / 16)] |= 1 << (bit % 16);
    return words;
}

// "<number> <board> <event>[ good|bad]" of each event.
std::vector<std::string> Texts(const std::vector<LineEvent>& events)
{
    std::vector<std::string> texts;
    for (const LineEvent& event : events)
    {
        // Only events of a leaving board carry a result; for the others the flag is left out of
        // the text.
        const bool judged = event.kind == Kind::CarryingOut || event.kind == Kind::Left;
        texts.push_back(std::to_string(event.number) + " " + event.board + " " +
                        kyv::sim::LineEventText(event.kind) +
                        (judged ? (event.good ? " good" : " bad") : ""));
    }
    return texts;
}

// A conveyor that takes 100 ms to carry a board in and 200 ms to carry it out. StepTo counts from
// the start, not from the previous step, and its outputs hold for that step only: left out, they
// are all off.
struct Line
{
    Line() { conveyor.SetCarryTimes(100ms, 200ms); }
    std::vector<std::string> StepTo(std::chrono::milliseconds at, std::array<int, 4> outputs = {})
    {
        return Texts(conveyor.Step(start + at, outputs));
    }
    LineConveyor conveyor;
    const LineTime start{};
};

TEST(LineConveyor, ABoardIsCarriedInStandsUnderTheCameraAndLeavesWithItsResult)
{
    Line line;
    EXPECT_EQ(line.conveyor.InputBits(), 0);
    // One board, no period, one name. The offer itself moves nothing; the board is taken at the
    // next step.
    line.conveyor.Offer({1, 0ms, {"road"}}, line.start);
    EXPECT_EQ(line.StepTo(0ms), (std::vector<std::string>{"1 road carrying in"}));
    EXPECT_EQ(line.conveyor.InputBits(), kBusy | kInUse);
    // The deadline tells the caller when to step again, here when the carrying in ends.
    EXPECT_EQ(line.conveyor.NextDeadline(line.start), line.start + 100ms);
    EXPECT_TRUE(line.StepTo(99ms).empty());
    EXPECT_EQ(line.StepTo(100ms), (std::vector<std::string>{"1 road present"}));
    EXPECT_EQ(line.conveyor.InputBits(), kBusy | kPresent);
    // It stands there, inspected or held, for as long as the engine says nothing.
    EXPECT_EQ(line.conveyor.NextDeadline(line.start + 100ms), std::nullopt);
    EXPECT_TRUE(line.StepTo(60000ms).empty());
    // The output is seen at 60001 ms and carrying out takes 200 ms, so the board is gone at 60201
    // ms.
    EXPECT_EQ(line.StepTo(60001ms, Outputs({LineConveyor::kGoodBoardOutput})),
              (std::vector<std::string>{"1 road carrying out good"}));
    EXPECT_EQ(line.conveyor.InputBits(), kBusy | kInUse);
    EXPECT_EQ(line.StepTo(60201ms), (std::vector<std::string>{"1 road left good"}));
    EXPECT_EQ(line.conveyor.InputBits(), 0);
    EXPECT_EQ(line.conveyor.LeftCount(), 1);
}

TEST(LineConveyor, TheResultOutputsSayGoodOrBad)
{
    struct Case
    {
        std::initializer_list<int> outputs;
        const char* left;
    };
    // With both outputs set the board counts as bad.
    for (const Case& c :
         {Case{{LineConveyor::kGoodBoardOutput}, "1 b left good"},
          Case{{LineConveyor::kBadBoardOutput}, "1 b left bad"},
          Case{{LineConveyor::kGoodBoardOutput, LineConveyor::kBadBoardOutput}, "1 b left bad"}})
    {
        Line line;
        line.conveyor.Offer({1, 0ms, {"b"}}, line.start);
        line.StepTo(0ms);
        line.StepTo(100ms);
        // A second step at the same time: the board is already present, and the result starts it
        // out at once, so it leaves at 300 ms.
        line.StepTo(100ms, Outputs(c.outputs));
        EXPECT_EQ(line.StepTo(300ms), (std::vector<std::string>{c.left}));
    }
}

TEST(LineConveyor, BoardsComeInTurnOneEveryPeriodAndWaitUpstreamWhileTheRailIsTaken)
{
    Line line;
    // Three boards from two names, so the names start over: a, b, a, due at 0, 1000 and 2000 ms.
    line.conveyor.Offer({3, 1000ms, {"a", "b"}}, line.start);
    EXPECT_EQ(line.StepTo(0ms), (std::vector<std::string>{"1 a carrying in"}));
    line.StepTo(100ms);
    // The second is offered at 1000 ms but the first still stands there.
    EXPECT_TRUE(line.StepTo(1500ms).empty());
    // Counts the whole rest of the offer: the second board, already due, and the third, due only
    // at 2000 ms.
    EXPECT_EQ(line.conveyor.Waiting(), 2);
    line.StepTo(1500ms, Outputs({LineConveyor::kBadBoardOutput}));
    // It leaves, and the waiting board is taken in the same step.
    EXPECT_EQ(line.StepTo(1700ms), (std::vector<std::string>{"1 a left bad", "2 b carrying in"}));
    line.StepTo(1800ms);
    line.StepTo(1800ms, Outputs({LineConveyor::kGoodBoardOutput}));
    // The third, named "a" again, was offered at 2000 ms.
    EXPECT_EQ(line.StepTo(2000ms), (std::vector<std::string>{"2 b left good", "3 a carrying in"}));
    EXPECT_EQ(line.conveyor.Waiting(), 0);
}

TEST(LineConveyor, StopBoardsLoadingAndABoardNotYetWrittenHoldTheNextUpstream)
{
    Line line;
    line.conveyor.Offer({2, 500ms, {"a", "late"}}, line.start);
    const auto stop = Outputs({LineConveyor::kStopBoardsLoadingOutput});
    EXPECT_TRUE(line.StepTo(0ms, stop).empty());
    // Due and held: nothing to wait for but an output write.
    EXPECT_EQ(line.conveyor.NextDeadline(line.start), std::nullopt);
    // The outputs are off again here, and the held board goes in at the first step that finds them
    // so.
    EXPECT_EQ(line.StepTo(10ms), (std::vector<std::string>{"1 a carrying in"}));
    line.StepTo(110ms);
    line.StepTo(110ms, Outputs({LineConveyor::kGoodBoardOutput}));
    line.StepTo(310ms);
    std::vector<std::string> written;
    // Passed to Step to ask whether a board has been written. It refers to the list, so a name
    // added later is seen at the next step.
    const auto exists = [&written](const std::string& board)
    { return std::find(written.begin(), written.end(), board) != written.end(); };
    EXPECT_TRUE(Texts(line.conveyor.Step(line.start + 600ms, {}, exists)).empty());
    // "late" was due at 500 ms, but no time can be named for its being written, so there is no
    // deadline and the caller has to step again by itself.
    EXPECT_EQ(line.conveyor.NextDeadline(line.start + 600ms), std::nullopt);
    written.push_back("late");
    EXPECT_EQ(Texts(line.conveyor.Step(line.start + 700ms, {}, exists)),
              (std::vector<std::string>{"2 late carrying in"}));
}

// The text is count, period in milliseconds and names joined by commas, with exactly one space
// between the three parts.
TEST(LineConveyor, AnOfferIsReadFromItsTextAndBadTextsAreRefused)
{
    std::string error;
    const auto offer = kyv::sim::ParseBoardOffer("3 2500 road,road_clean", error);
    ASSERT_TRUE(offer) << error;
    EXPECT_EQ(offer->count, 3);
    EXPECT_EQ(offer->period, 2500ms);
    EXPECT_EQ(offer->boards, (std::vector<std::string>{"road", "road_clean"}));
    EXPECT_EQ(kyv::sim::BoardOfferText(*offer), "3 2500 road,road_clean");
    // Among the refused are counts of -1 and 1001, a period of 3600001 ms, an empty name after a
    // comma, names with a slash, and a doubled space.
    for (const char* bad : {"", "3", "3 2500", "-1 0 a", "1001 0 a", "1 3600001 a", "1 0 a,",
                            "1 0 ../a", "1 0 a b", "1 0 a/b", "x 0 a", "1  0 a"})
        EXPECT_FALSE(kyv::sim::ParseBoardOffer(bad, error)) << bad;
    // A name of 65 characters is too long.
    EXPECT_FALSE(kyv::sim::ParseBoardOffer("1 0 " + std::string(65, 'a'), error));
}

} // namespace
