// sim_plc: the simulated machine-I/O PLC as a program.
//
//   sim_plc [--period-ms N] [--inputs W0,W1,W2,W3] [--control FILE] [--fault NAME=VALUE]...
//           [--boards FOLDER --table FILE [--arrivals "COUNT PERIOD_MS NAME[,NAME...]"]
//            [--carry-ms N]] [--owner PID] [--detached]
//
// Prints the path of its pseudo-terminal, sends its input words every period
// (500 ms unless told), logs each frame it receives on standard error
// ("sim_plc: received <frame>") and what happens to each board on the line
// ("sim_plc: board <n> <name> carrying in", "present", "carrying out good",
// "left bad", ...), and serves until SIGTERM, SIGINT or SIGHUP, until its
// standard input closes (not with --detached), or until its owner has ended.
// With --boards the conveyor runs: an offered board is taken once its scene
// is in the boards' folder.

#include "platform/sim/plc/BoardOfferText.h"
#include "platform/sim/plc/PlcInputWords.h"
#include "platform/sim/plc/SimulatedPlc.h"
#include "platform/sim/programs/BoardTable.h"
#include "platform/sim/programs/LinePipe.h"
#include "platform/sim/programs/PeerProgram.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Printed on standard output for --help and, by Refuse, on standard error after the problem. The
// limits and defaults in it are plain text, so a change to the constants below or to the defaults
// in main has to be repeated here.
constexpr const char* kUsage =
    "usage: sim_plc [--period-ms N] [--inputs W0,W1,W2,W3] [--control FILE] "
    "[--fault NAME=VALUE]...\n"
    "               [--boards FOLDER --table FILE [--arrivals \"COUNT PERIOD_MS NAMES\"]\n"
    "                [--carry-ms N]] [--owner PID] [--detached]\n"
    "  Serves a simulated machine-I/O PLC on a pseudo-terminal and prints its path.\n"
    "  --period-ms   milliseconds between input packets (10 to 60000, default 500)\n"
    "  --inputs      the four input words in decimal (0 to 65535 each; default all 0)\n"
    "  --control     a named pipe (made when missing); each line W0,W1,W2,W3 written\n"
    "                to it sets the input words the next input packet carries, each\n"
    "                line \"boards COUNT PERIOD_MS NAME[,NAME...]\" offers boards\n"
    "  --boards      the folder of the synthesised boards' scenes (<name>.scene): the\n"
    "                conveyor runs, carrying the boards offered in and out\n"
    "  --table       the scene file the camera looks at: the board on the table\n"
    "  --arrivals    boards offered from the start: COUNT (0 to 1000) boards, one every\n"
    "                PERIOD_MS (0 to 3600000), named in turn from NAME,NAME...\n"
    "  --carry-ms    milliseconds the conveyor takes to carry a board in or out\n"
    "                (10 to 60000, default 1500)\n"
    "  --fault       sets a fault knob: silent, corrupt-next-input-packet, garbage,\n"
    "                trailer, stuck-input (repeatable)\n"
    "  Ends on SIGTERM, SIGINT or SIGHUP, when standard input closes (unless\n"
    "  --detached) or when the process --owner names has ended. Each frame received\n"
    "  and each board's way along the line are logged on standard error.\n";

// These two bounds serve --carry-ms as well as --period-ms.
constexpr int kPeriodMinimum = 10;
constexpr int kPeriodMaximum = 60000;
constexpr std::size_t kMaximumControlLine = 256;

// True only when the whole text is one decimal number within the bounds: "500ms" stops at the m
// and fails, as do empty text, a leading space and a plus sign. A number out of bounds is still
// stored, so "70000" against a maximum of 60000 returns false with value at 70000; use value only
// after true.
bool ParseNumber(const std::string& text, int minimum, int maximum, int& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end && value >= minimum && value <= maximum;
}

// Empty when the option was not given, which callers tell apart from an option given with a bad
// value: the first keeps the default, the second ends the program.
std::optional<std::string> Value(const kyv::sim::PeerArguments& arguments, const char* name)
{
    const auto found = arguments.values.find(name);
    return found == arguments.values.end() ? std::nullopt : std::optional(found->second);
}

// A line of the control pipe: new input words, which the next input packet
// carries, or an offer of boards; any other line is refused and changes
// nothing.
void TakeControlLine(kyv::sim::SimulatedPlc& plc, bool lineRuns, const std::string& line)
{
    using namespace kyv::sim;
    std::string error;
    // rfind from position 0 tests only the start of the line, so the word further along does not
    // make the line an offer.
    if (line.rfind(kBoardOfferWord, 0) == 0)
    {
        const auto offer = ParseBoardOffer(line.substr(kBoardOfferWord.size()), error);
        // Replaces the parser's message: without a conveyor even a malformed offer is answered
        // with the missing --boards.
        if (!lineRuns)
            error = "no conveyor runs (sim_plc was started without --boards)";
        if (!offer || !lineRuns)
        {
            std::fprintf(stderr, "sim_plc: control line refused: %s\n", error.c_str());
            return;
        }
        plc.OfferBoards(*offer);
        std::fprintf(stderr, "sim_plc: offered %s\n", BoardOfferText(*offer).c_str());
        return;
    }
    // The whole line is parsed before any word is set, so a bad last number leaves the first three
    // words as they were.
    const auto words = ParsePlcInputWords(line);
    if (!words)
    {
        // The refused line may hold any bytes, so it is escaped before it reaches the log.
        std::fprintf(stderr, "sim_plc: control line refused: %s\n", PrintableFrame(line).c_str());
        return;
    }
    for (std::size_t word = 0; word < words->size(); ++word)
        plc.SetInputWord(static_cast<int>(word), (*words)[word]);
    std::fprintf(stderr, "sim_plc: inputs %s\n", line.c_str());
}

// Logs each board's way and keeps the table's scene: the board's scene from
// the moment the conveyor takes it until it has left.
void FollowLine(const kyv::sim::BoardTable& table, const kyv::sim::LineEvent& event)
{
    using Kind = kyv::sim::LineEvent::Kind;
    std::string error;
    // The kind is tested first, so a scene is placed only on CarryingIn. A failed placement is
    // logged and the event is still reported below.
    if (event.kind == Kind::CarryingIn && !table.Place(event.board, error))
        std::fprintf(stderr, "sim_plc: %s\n", error.c_str());
    if (event.kind == Kind::Left)
        table.Clear();
    // The verdict is printed only once the board is on its way out or gone; for the earlier events
    // event.good is not read.
    const bool judged = event.kind == Kind::CarryingOut || event.kind == Kind::Left;
    std::fprintf(stderr, "sim_plc: board %d %s %s%s\n", event.number, event.board.c_str(),
                 kyv::sim::LineEventText(event.kind),
                 judged ? (event.good ? " good" : " bad") : "");
    std::fflush(stderr);
}

// Gives the exit code 2 for a bad command line, so main can return it directly; a terminal or pipe
// that cannot be opened ends with 1 instead.
int Refuse(const std::string& problem)
{
    std::fprintf(stderr, "sim_plc: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kyv::sim;
    // Threads inherit the signal mask of the thread that starts them, so this has to come before
    // the simulated PLC exists. A thread started earlier could take a SIGTERM itself and end the
    // process without the closing log.
    BlockEndSignals();
    std::string error;
    const auto arguments = ParsePeerArguments(
        argc, argv, {"period-ms", "inputs", "control", "boards", "table", "arrivals", "carry-ms"},
        error);
    if (!arguments)
        return Refuse(error);
    // Looked at before the values are checked, so --help with a bad --period-ms still prints the
    // usage and returns 0.
    if (arguments->help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    int period = 500;
    if (const auto text = Value(*arguments, "period-ms");
        text && !ParseNumber(*text, kPeriodMinimum, kPeriodMaximum, period))
        return Refuse("bad --period-ms " + *text);
    int carry = 1500;
    if (const auto text = Value(*arguments, "carry-ms");
        text && !ParseNumber(*text, kPeriodMinimum, kPeriodMaximum, carry))
        return Refuse("bad --carry-ms " + *text);
    std::array<int, 4> inputs{};
    if (const auto text = Value(*arguments, "inputs"))
    {
        const auto parsed = ParsePlcInputWords(*text);
        if (!parsed)
            return Refuse("bad --inputs " + *text);
        inputs = *parsed;
    }
    const auto boards = Value(*arguments, "boards");
    const auto table = Value(*arguments, "table");
    // Past this check, boards being set means table is set too; the code below tests only boards
    // and dereferences both.
    if (boards.has_value() != table.has_value())
        return Refuse("--boards and --table go together");
    std::optional<BoardOffer> arrivals;
    if (const auto text = Value(*arguments, "arrivals"))
    {
        // The same parser reads the control pipe's offers: --arrivals "5 2000 A,B" asks for what
        // the control line "boards 5 2000 A,B" does.
        arrivals = ParseBoardOffer(*text, error);
        if (!arrivals)
            return Refuse(error);
        if (!boards)
            return Refuse("--arrivals needs --boards and --table");
    }
    // Declared before plc, hence destroyed after it: the two callbacks given to plc hold a
    // reference to this object.
    std::optional<BoardTable> board;
    if (boards)
    {
        board.emplace(*boards, *table);
        board->Clear();
    }

    // Must outlive the device's reader, which raises it, so it too stands before plc.
    WakeNote received;
    SimulatedPlc plc;
    if (!plc.IsOpen())
    {
        std::fprintf(stderr, "sim_plc: no pseudo-terminal: %s\n", plc.Error().c_str());
        return 1;
    }
    plc.SetPeriod(std::chrono::milliseconds(period));
    plc.SetCarryTimes(std::chrono::milliseconds(carry), std::chrono::milliseconds(carry));
    for (std::size_t word = 0; word < inputs.size(); ++word)
        plc.SetInputWord(static_cast<int>(word), inputs[word]);
    // The knobs belong to the device, so a bad --fault is found only now, but still before the
    // path is printed.
    if (!ApplyFaultArguments(plc.Knobs(), *arguments, error))
        return Refuse(error);
    LinePipe control;
    if (const auto path = Value(*arguments, "control"); path && !control.Open(*path, error))
    {
        std::fprintf(stderr, "sim_plc: %s\n", error.c_str());
        return 1;
    }
    if (board)
    {
        // Both callbacks are set before any board is offered and before Run, so the first board's
        // events are not missed.
        plc.SetLineObserver([&board](const LineEvent& event) { FollowLine(*board, event); });
        plc.SetBoardAvailability([&board](const std::string& name) { return board->Exists(name); });
    }
    if (arrivals)
        plc.OfferBoards(*arrivals);
    // Shared by every call of logFrames: with 3 frames logged it is 3, and a call that finds 5
    // prints only the last two.
    std::size_t logged = 0;
    const auto logFrames = [&]
    {
        std::fputs(NewFrameLines("sim_plc", plc.Frames(), logged).c_str(), stderr);
        std::fflush(stderr);
    };
    plc.Run();
    // logFrames is passed twice: as the work for each received note, and as the final step, which
    // logs frames that came after the last wake.
    return ServePeer(plc.DevicePath(), *arguments,
                     {ReceivedFrames(plc, received, logFrames),
                      {board ? board->ChangesDescriptor() : -1,
                       [&]
                       {
                           // Changes are taken before the PLC is told, so the descriptor does not
                           // wake the wait again for the same ones. Without --boards the
                           // descriptor is -1, which never becomes readable, so the empty board is
                           // not touched.
                           board->TakeChanges();
                           plc.NoteBoardsChanged();
                       }},
                      {control.Descriptor(),
                       [&]
                       {
                           // One wake may bring several lines; they are applied in order, and a
                           // refused one does not stop those after it.
                           for (const std::string& line : control.TakeLines(kMaximumControlLine))
                               TakeControlLine(plc, board.has_value(), line);
                           std::fflush(stderr);
                       }}},
                     logFrames);
}
