// The conveyor-width adjustment on an in-memory machine I/O and a clock that
// runs only when slept on: the whole handshake, each failure's last error,
// and the barcode-triggered scheduling with the operator's answers.

#include "AwaFixture.h"

#include "engine/frame/control/SystemState.h"
#include "engine/frame/log/Log.h"
#include "engine/machineio/plc/PlcFrames.h"

using namespace machineio_test;
using namespace std::chrono_literals;

namespace
{

// Runs the width change and the barcode scheduling against the fixture's fake I/O, then checks
// what the fake recorded (output history, pulses, width writes, PLC queries) together with the
// last error text. Board files and the hooks that play the PLC's part must be in place before the
// call, because it returns only once the change has succeeded or failed. The enable output is
// active low: 0 means AWA mode is on. Unless a test changes it, the fake reports a current width
// of 200.0 mm and limits of 100 to 450 mm.
class AwaTest : public AwaFixture
{
};

enum class Move
{
    None,
    Completes,
    NeverStarts,
    NeverCompletes,
};

struct FailureCase
{
    const char* name;
    // Null writes no file, so the width lookup itself has to fail.
    const char* file;
    int word0;
    Move move;
    const char* lastError;
    // Compared with the enable output being 0 after the failed call.
    bool awaLeftOn;
};

TEST_F(AwaTest, ABoardOfAnotherWidthRunsTheWholeHandshake)
{
    // The comment and the capital "W" line are passed over and the first "w" line wins, so the
    // later 100000 is ignored. 250059 microns become 2500 tenths, that is 250.0 mm.
    WriteFile("cad/board2.plx", "# placement\nW 1\nw 250059 microns\nw 100000\n");
    MovesAfterPulse(1200ms, 10s);
    const auto start = kyv::timing::SteadyNow();
    EXPECT_TRUE(ChangeConveyorWidthForBoard("board2.plx"));
    // The clock advances only through sleeps, so this measures the time the change spent waiting,
    // not the test's run time.
    EXPECT_GE(kyv::timing::SteadyNow() - start, 6s);

    // The width, truncated to tenths of a millimetre, written twice.
    ASSERT_EQ(io.awaWrites.size(), 2u);
    for (const AwaWrite& write : io.awaWrites)
    {
        EXPECT_EQ(write.type, 0);
        EXPECT_DOUBLE_EQ(write.width, 250.0);
        EXPECT_EQ(write.second, 0.0);
    }
    EXPECT_EQ(io.pulses, (std::vector<std::pair<int, int>>{{plc::outMoveAWA, 1000}}));
    EXPECT_EQ(EnableAwaSwitches(true), 1);
    EXPECT_EQ(io.GetOutput(plc::outEnableAWA), 1); // AWA mode left
    EXPECT_EQ(io.queries, std::vector<int>{plc::kQueryAWACurrentWidth});
}

TEST_F(AwaTest, EachFailureLeavesItsLastError)
{
    const int board = 1 << plc::inBoardPresentRail1;
    const int air = 1 << plc::inAirPressure;
    // The order follows the handshake: first the width lookup, then the limits (450001 is one
    // micron too wide), then the wait for an empty machine, which the board-present bit blocks,
    // and last the two waits on the move itself.
    const FailureCase cases[] = {
        {"nowidth.plx", "W 25000\n", air, Move::None, "Could not get board width for nowidth.plx",
         false},
        {"negative.plx", "w -5\n", air, Move::None, "Could not get board width for negative.plx",
         false},
        {"missing.plx", nullptr, air, Move::None, "Could not get board width for missing.plx",
         false},
        {"../data/x.plx", nullptr, air, Move::None, "Could not get board width for ../data/x.plx",
         false},
        {"wide.plx", "w 450001\n", air, Move::None, "Width of 450001um is invalid", false},
        {"full.plx", "w 250000\n", air | board, Move::None,
         "Wait for empty & idle machine timed out (or KillRequest was received), will not invoke "
         "AWA",
         false},
        {"stuck.plx", "w 250000\n", air, Move::NeverStarts,
         "problem while waiting for AWA to start moving (timeout?)", false},
        {"slow.plx", "w 250000\n", air, Move::NeverCompletes,
         "Problem while waiting for AWA to complete move (timeout?)", false},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.file)
            WriteFile(std::string("cad/") + c.name, c.file);
        // The same fake serves every case, so its inputs and recordings are set afresh here.
        io.word0 = c.word0;
        io.history.clear();
        io.awaWrites.clear();
        // A negative move time puts the end at the clock's maximum, so "AWA Moving" never falls.
        // With 0 ms the start equals the end and the moving interval is empty.
        if (c.move == Move::NeverCompletes)
            MovesAfterPulse(0ms, -1ms);
        else
            MovesAfterPulse(0ms, 0ms); // never seen moving
        // Only the pulse hook goes; the inputs hook stays and still serves word0.
        if (c.move == Move::None)
            io.onPulse = nullptr;
        EXPECT_FALSE(ChangeConveyorWidthForBoard(c.name));
        EXPECT_EQ(GetLastAWAError(), c.lastError);
        EXPECT_EQ(io.GetOutput(plc::outEnableAWA) == 0, c.awaLeftOn);
    }
}

TEST_F(AwaTest, SameWidthNeedsNoMoveAndLimitsIncludeTheirEnds)
{
    WriteFile("cad/same.plx", "w 200000\n");
    // The PLC's "20000000" gives 2000 tenths, the same 200000 microns as the file, so AWA mode is
    // switched off once and never on.
    EXPECT_TRUE(ChangeConveyorWidthForBoard("same.plx"));
    EXPECT_EQ(EnableAwaSwitches(true), 0);
    EXPECT_EQ(EnableAwaSwitches(false), 1);
    EXPECT_TRUE(io.awaWrites.empty());

    EXPECT_TRUE(IsConveyorWidthValid(100000));
    EXPECT_TRUE(IsConveyorWidthValid(450000));
    EXPECT_FALSE(IsConveyorWidthValid(99999));
    EXPECT_FALSE(IsConveyorWidthValid(450001));
}

// The answer's leading digits are a width in tenths of a millimetre, returned in microns, or -1
// when there is no usable answer.
TEST_F(AwaTest, AShortPlcAnswerCountsAsNoWidth)
{
    io.queryAnswer = "25";
    EXPECT_EQ(GetCurrentConveyorWidth(), -1);
    // One call asks three times before it gives up on the short answer.
    EXPECT_EQ(io.queries.size(), 3u);
    EXPECT_EQ(GetLastAWAError(), "Invalid PLC response packet");
    io.queryAnswer = "";
    EXPECT_EQ(GetCurrentConveyorWidth(), -1);
    EXPECT_EQ(GetLastAWAError(), "Could not get current conveyor width from PLC");
    // Reading stops at the "x": 12 tenths are 1200 microns.
    io.queryAnswer = "12x40000";
    EXPECT_EQ(GetCurrentConveyorWidth(), 1200);
}

TEST_F(AwaTest, AKillDuringTheInitialisationPauseLeavesAWAModeOn)
{
    WriteFile("cad/board2.plx", "w 250000\n");
    // Enable AWA going to 0 marks the start of the initialisation pause, so the kill request
    // arrives before any width is written. Unlike the failures in the table above, this exit
    // leaves the output at 0.
    io.onOutput = [this](int index, bool value)
    {
        if (index == plc::outEnableAWA && !value)
            control.RequestKill();
    };
    EXPECT_FALSE(ChangeConveyorWidthForBoard("board2.plx"));
    EXPECT_EQ(GetLastAWAError(),
              "Was interrupted while waiting for PLC to initialise (KillRequest or EM-Stop?)");
    EXPECT_EQ(io.GetOutput(plc::outEnableAWA), 0);
    EXPECT_TRUE(io.awaWrites.empty());
}

TEST_F(AwaTest, WidthFileLines)
{
    // The first "w" line decides even when its value is no number; the valid line after it is not
    // tried.
    WriteFile("cad/bad.plx", "w wide\nw 250000\n");
    EXPECT_EQ(GetBoardWidthFromFile("cad/bad.plx"), -1);
    EXPECT_EQ(GetLastAWAError(), "Board width of -1 is invalid (-ve).");
    WriteFile("cad/zero.plx", "\n# w\nw 0\n");
    // Zero is returned as read; -1 is kept for a bad or missing width.
    EXPECT_EQ(GetBoardWidthFromFile("cad/zero.plx"), 0);
    EXPECT_EQ(GetBoardWidthFromFile("cad/none.plx"), -1);
}

TEST_F(AwaTest, ABoardOfTheLoadedProgramComesInAtOnce)
{
    // "BOARD1.plx" matches the loaded "Board1.vew" because case and extension are ignored. The
    // current width is then never queried, and the rail only selects which good-barcode output is
    // pulsed.
    barcodes.entries = {{"B100", "BOARD1.plx"}, {"B200", "board2.plx"}};
    EXPECT_TRUE(ScheduleAWAMove("B100", 2));
    EXPECT_EQ(Pulses(plc::outGoodBarcodeRail2), 1);
    EXPECT_TRUE(io.queries.empty());
    EXPECT_TRUE(ScheduleAWAMove("B100", 1));
    EXPECT_EQ(Pulses(plc::outGoodBarcode), 1);

    // A "." only at the second character is no extension: another board.
    board.name = "b.vew";
    barcodes.entries = {{"B300", "b.plx"}};
    EXPECT_FALSE(ScheduleAWAMove("B300", 1)); // "cad/b.plx" is missing
}

TEST_F(AwaTest, NoListAndUnknownBarcodes)
{
    // No entries: the board comes in, without a question.
    EXPECT_FALSE(ScheduleAWAMove("B100", 1));
    EXPECT_EQ(Pulses(plc::outGoodBarcode), 1);
    EXPECT_TRUE(queue->asked.empty());
    EXPECT_EQ(GetLastAWAError().rfind("There are no barcode entries for PLX switching", 0), 0u);

    // Unknown barcode: the operator is told and the board is held.
    barcodes.entries = {{"B200", "board2.plx"}};
    EXPECT_FALSE(ScheduleAWAMove("B999", 1));
    ASSERT_EQ(queue->asked.size(), 1u);
    EXPECT_EQ(queue->asked[0].text, "No Barcode Match Found in barcode_list.txt");
    EXPECT_EQ(queue->asked[0].type, 0);
    EXPECT_EQ(queue->asked[0].style, 2);
    EXPECT_EQ(queue->asked[0].icon, 1);
    // Still the single pulse from the call with no entries; the unknown barcode added none.
    EXPECT_EQ(Pulses(plc::outGoodBarcode), 1);
}

TEST_F(AwaTest, RetryTwiceThenCancelRunsThreeChangesAndHoldsTheBoard)
{
    barcodes.entries = {{"B200", "board2.plx"}};
    WriteFile("cad/board2.plx", "w 250000\n");
    MovesAfterPulse(0ms, 0ms); // the move never starts
    // Each failed change takes one answer from the front, so two retries and a cancel make three
    // questions and three move pulses. An exhausted script would answer 0.
    queue->answers = {kRetry, kRetry, kCancel};
    EXPECT_FALSE(ScheduleAWAMove("B200", 2));
    ASSERT_EQ(queue->asked.size(), 3u);
    EXPECT_EQ(queue->asked[0].text,
              "Automatic conveyor width adjust for board2.plx Failed - problem while waiting for "
              "AWA to start moving (timeout?).  Please see log/awa.log for more details.");
    EXPECT_EQ(queue->asked[0].type, 4);
    EXPECT_EQ(queue->asked[0].style, 1);
    EXPECT_EQ(queue->asked[0].icon, -1);
    EXPECT_EQ(Pulses(plc::outMoveAWA), 3);
    EXPECT_EQ(EnableAwaSwitches(false), 6); // each run starts and ends out of AWA mode
    EXPECT_EQ(Pulses(plc::outGoodBarcodeRail2), 0);
}

TEST_F(AwaTest, ASuccessfulChangeLetsTheBoardInOnItsRail)
{
    barcodes.entries = {{"B200", "board2.plx"}};
    WriteFile("cad/board2.plx", "w 250000\n");
    MovesAfterPulse(600ms, 3s);
    // This answer must stay unused: a change that succeeds asks nothing.
    queue->answers = {kRetry};
    EXPECT_TRUE(ScheduleAWAMove("B200", 2));
    EXPECT_TRUE(queue->asked.empty());
    // The good-barcode pulse has to be the last one, after the move, so that the board enters only
    // at the new width.
    EXPECT_EQ(io.pulses.back(), (std::pair<int, int>{plc::outGoodBarcodeRail2, 1000}));

    // Rails other than 1 and 2 are refused before any move, which keeps the move count at 1.
    EXPECT_FALSE(MoveAWAForBoardOnRail("board2.plx", 3));
    EXPECT_EQ(GetLastAWAError(), "Invalid rail - 3");
    EXPECT_FALSE(MoveAWAForBoardOnRail("board2.plx", 0));
    EXPECT_EQ(Pulses(plc::outMoveAWA), 1);
}

TEST_F(AwaTest, TheWaitingOutputFollowsTheBarcodeListFile)
{
    // Without the list file the call fails and the output is 1; once the file exists it drops to
    // 0.
    EXPECT_FALSE(InitialiseBarcodeTriggeredAWA());
    EXPECT_EQ(io.GetOutput(plc::outWaitingForGoodBC), 1);
    WriteFile("data/barcode_list.txt", "b B100 board1.plx\n");
    EXPECT_TRUE(InitialiseBarcodeTriggeredAWA());
    EXPECT_EQ(io.GetOutput(plc::outWaitingForGoodBC), 0);
}

TEST_F(AwaTest, TheEmergencyStopEndsEveryPause)
{
    EXPECT_TRUE(AWASleep(100));
    // The state stays set for the rest of the test, so the width change below is cut short in its
    // first pause, with the same error text as a kill request.
    control.SystemState().SetState(kStateEmergencyStop, kCauseEmergencyStop);
    EXPECT_FALSE(AWASleep(100));
    WriteFile("cad/board2.plx", "w 250000\n");
    EXPECT_FALSE(ChangeConveyorWidthForBoard("board2.plx"));
    EXPECT_EQ(GetLastAWAError(),
              "Was interrupted while waiting for PLC to initialise (KillRequest or EM-Stop?)");
}

} // namespace
