// The U500 library calls on the simulated board (U500SimState.h).

#include "platform/sim/portboard/PortBoardSimulator.h"
#include "platform/sim/u500/U500SimState.h"
#include "platform/vendor/motion/U500LibraryCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace kyv::sim::u500;
using Lock = std::lock_guard<std::mutex>;

namespace
{

constexpr double kUnfedMoveSeconds = 1.0; // a move with no feed still ends

// A handle counts as open only if it is the address of the one shared block and at least one open
// has not been closed.
bool IsOpen(const State& s, const U500StatusBlock* board)
{
    return board != nullptr && board == &s.block && s.opens > 0;
}

// Counts the call; kNotOpen on a closed board, else the injected code.
int Call(State& s, const U500StatusBlock* board, int ordinal, std::vector<double> values = {},
         std::vector<std::string> texts = {})
{
    // Counting comes before the open check, so calls on a closed board are counted too; kNotOpen
    // then wins over an injected code. The caller already holds the state's mutex.
    const int code = CountCall(s, ordinal, std::move(values), std::move(texts));
    if (!IsOpen(s, board))
        return kNotOpen;
    return code;
}

// The sign of the distance does not matter: -500 at feed 250 takes 2 s. A zero distance takes no
// time even without a feed.
double MoveSeconds(double distance, double feed)
{
    if (distance == 0)
        return 0;
    return feed > 0 ? std::fabs(distance) / feed : kUnfedMoveSeconds;
}

// Building a std::string from a null pointer is undefined, so null is recorded as an empty text.
std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

U500StatusBlock* u500lib_open(std::uint16_t board)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // The attempt is counted even when it fails, and board 0 is the only one that opens. Repeated
    // opens return the same block, and each adds one to the count that closes take down.
    if (CountCall(s, 1, {static_cast<double>(board)}) != 0 || board != 0)
        return nullptr;
    ++s.opens;
    return &s.block;
}

int u500lib_close(U500StatusBlock* board)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 2);
    // After two opens the first close leaves the handle valid. An injected failure leaves the
    // count alone, so the board stays open.
    if (code == 0)
        --s.opens;
    return code;
}

int u500lib_abort_motion(U500StatusBlock* board)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 7);
    if (code == 0)
    {
        Update(s);
        StopMotion(s);
        // Unlike a halt, an abort also clears the limit bits on the axes' fault words, unless the
        // state is set to stay stuck on the limit. Other fault bits remain.
        if (!s.stuckOnLimit)
            for (std::uint32_t& bits : s.fault)
                bits &= ~kLimitBits;
    }
    return code;
}

int u500lib_quick_status(U500StatusBlock* board, std::uint32_t* word)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 8);
    // The stored word is handed out as it stands, and the caller's word is left untouched when the
    // call fails.
    if (code == 0 && word != nullptr)
        *word = s.quickStatus;
    return code;
}

int u500lib_download(U500StatusBlock* board, const char* firmware, const char* parameters)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // Only the two names are recorded; neither file is opened here.
    return Call(s, board, 10, {}, {Text(firmware), Text(parameters)});
}

int u500lib_halt(U500StatusBlock* board)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 14);
    if (code == 0)
    {
        Update(s);
        StopMotion(s);
    }
    return code;
}

int u500lib_enable_axes(U500StatusBlock* board, int mask)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 15, {static_cast<double>(mask)});
    // With refuseEnable set the call still returns 0 but the axes stay as they were, so the return
    // code does not tell the caller. The mask is cut to three axes: 0xB enables bits 0 and 1.
    if (code == 0 && !s.refuseEnable)
        s.enabled |= mask & 0x7;
    return code;
}

int u500lib_disable_axes(U500StatusBlock* board, int mask)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 16, {static_cast<double>(mask)});
    if (code == 0)
        s.enabled &= ~mask;
    return code;
}

int u500lib_set_acceleration(U500StatusBlock* board, int mask, double value)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // The value is recorded only; the move durations worked out in this file do not depend on it.
    return Call(s, board, 17, {static_cast<double>(mask), value});
}

int u500lib_scan_switch(U500StatusBlock* board, int value)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Call(s, board, 34, {static_cast<double>(value)});
}

int u500lib_home_axes(U500StatusBlock* board, int mask)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 35, {static_cast<double>(mask)});
    if (code != 0)
        return code;
    Update(s);
    Segment home;
    home.homeMask = mask & 0x7;
    // Homing takes the configured time however far the axes have to go.
    home.seconds = s.config.homeSeconds;
    for (int a = 0; a < kAxes; ++a)
        if (mask & (1 << a))
            home.delta[a] = s.config.home[a] - s.commanded[a];
    Enqueue(s, home);
    return 0;
}

int u500lib_index_feed(U500StatusBlock* board, U500IndexMove* move)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // This call records its arguments and queues no move. A null move is counted without values
    // and, unlike in u500lib_index_move, is not an error in itself.
    if (move == nullptr)
        return Call(s, board, 37);
    return Call(s, board, 37,
                {static_cast<double>(move->mask), static_cast<double>(move->distance[0]),
                 static_cast<double>(move->distance[1]), move->feed[0], move->feed[1]});
}

int u500lib_index_move(U500StatusBlock* board, U500IndexMove* move)
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (move == nullptr)
    {
        // The call is counted, but its code is dropped: a null move gives 1 even on a closed
        // board.
        Call(s, board, 36);
        return 1;
    }
    const int code = Call(s, board, 36,
                          {static_cast<double>(move->mask), static_cast<double>(move->distance[0]),
                           static_cast<double>(move->distance[1]), move->feed[0], move->feed[1]});
    if (code != 0)
        return code;
    Segment segment;
    // The delta is in positions while the duration comes from the raw distance and feed, and the
    // slower axis sets the length of the segment. With 10 counts per position, distances 1000 and
    // 400 at feeds 500 and 100 give deltas 100 and 40 and max(2, 4) = 4 s.
    for (int a = 0; a < 2; ++a)
        if (move->mask & (1 << a))
        {
            segment.delta[a] = move->distance[a] / s.config.countsPerPosition;
            segment.seconds =
                std::max(segment.seconds, MoveSeconds(move->distance[a], move->feed[a]));
        }
    Enqueue(s, segment);
    return 0;
}

int u500lib_read_back(U500StatusBlock* board, void* buffer, int flag)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 40, {static_cast<double>(flag)});
    // The whole block is cleared whatever the flag, so the buffer must hold at least
    // kU500ReadBackBytes.
    if (code == 0 && buffer != nullptr)
        std::memset(buffer, 0, kU500ReadBackBytes);
    return code;
}

int u500lib_linear_move(U500StatusBlock* board, void*, void*, U500MoveRecord* move)
{
    State& s = TheState();
    Lock lock(s.mutex);
    if (move == nullptr)
    {
        Call(s, board, 42);
        return 1;
    }
    const int code =
        Call(s, board, 42,
             {static_cast<double>(move->mask), static_cast<double>(move->distance[0]),
              static_cast<double>(move->distance[1]), static_cast<double>(move->distance[2])});
    if (code != 0)
        return code;
    Segment segment;
    double longest = 0;
    for (int a = 0; a < kAxes; ++a)
        if (move->mask & (1 << a))
        {
            // The first two axes are scaled from counts to positions; the third is passed on
            // unscaled.
            segment.delta[a] = a < 2 ? move->distance[a] / s.config.countsPerPosition
                                     : static_cast<double>(move->distance[a]);
            longest = std::max(longest, std::fabs(static_cast<double>(move->distance[a])));
        }
    // The longest single-axis distance sets the time, not the length of the path: 300 and 400 at
    // feed 100 take 4 s, not the 5 s of the diagonal. An empty mask gives 0 s.
    segment.seconds = MoveSeconds(longest, s.contourFeed);
    Enqueue(s, segment);
    return 0;
}

int u500lib_contour_feed(U500StatusBlock* board, double feed)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 43, {feed});
    // u500lib_linear_move reads this when it builds a segment, so the feed has to be set before
    // the move it is meant for.
    if (code == 0)
        s.contourFeed = feed;
    return code;
}

int u500lib_refresh_status(U500StatusBlock* board)
{
    State& s = TheState();
    kyv::timing::Nanoseconds latency{0};
    {
        // The latency is copied under the lock and slept off without it, so other library calls
        // can go on meanwhile. The block is filled after the sleep and so shows the state at the
        // end of the delay.
        Lock lock(s.mutex);
        latency = s.refreshLatency;
    }
    if (latency.count() > 0)
        kyv::timing::SleepFor(latency);
    Lock lock(s.mutex);
    const int code = Call(s, board, 44);
    if (code == 0)
        FillStatusBlock(s);
    return code;
}

int u500lib_error_text(int code, char* text)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // There is no board argument, so this counts directly, works on a closed board and ignores any
    // injected code.
    CountCall(s, 49, {static_cast<double>(code)});
    if (text == nullptr)
        return 1;
    const auto known = s.errorTexts.find(code);
    const std::string message = known != s.errorTexts.end()
                                    ? known->second
                                    : "download failed with code " + std::to_string(code);
    // A longer message is cut to fit and still ends in a zero; the caller's buffer must hold
    // kU500ErrorTextBytes.
    std::snprintf(text, kU500ErrorTextBytes, "%s", message.c_str());
    return 0;
}

int u500lib_download_calibration(U500StatusBlock* board, const char* file)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Call(s, board, 51, {}, {Text(file)});
}

std::uint32_t u500lib_read_register(U500StatusBlock* board, int reg)
{
    State& s = TheState();
    Lock lock(s.mutex);
    // A failed call and an unknown register both read as 0, the same value as both drives off.
    if (Call(s, board, 57, {static_cast<double>(reg)}) != 0 || reg != kU500DriveRegister)
        return 0;
    // The third axis is masked out, so its enabled state never shows here.
    return static_cast<std::uint32_t>(s.enabled & (kU500AxisX | kU500AxisY));
}

int u500lib_contour_switch(U500StatusBlock* board, int value)
{
    State& s = TheState();
    Lock lock(s.mutex);
    return Call(s, board, 79, {static_cast<double>(value)});
}

int u500lib_io_configure(U500StatusBlock* board, int port, int value)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 128, {static_cast<double>(port), static_cast<double>(value)});
    // An error from the call itself comes first; a port outside 0 to 2 gives 1 only when the call
    // succeeded.
    return code == 0 && (port < 0 || port > 2) ? 1 : code;
}

int u500lib_io_write(U500StatusBlock* board, int port, int mask, int value)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code =
        Call(s, board, 129,
             {static_cast<double>(port), static_cast<double>(mask), static_cast<double>(value)});
    if (code != 0)
        return code;
    if (port < 0 || port > 2)
        return 1;
    // Ports 0, 1 and 2 map to registers 0, 2 and 4, and a negative register value counts as 0.
    // Only masked bits change: 1100 before with mask 0110 and value 0010 gives 1000 | 0010 = 1010.
    const int before = kyv::sim::PortBoard().Register(2 * port);
    kyv::sim::PortBoard().Write(2 * port, ((before < 0 ? 0 : before) & ~mask) | (value & mask));
    return 0;
}

int u500lib_io_read(U500StatusBlock* board, int port, std::uint8_t* buffer)
{
    State& s = TheState();
    Lock lock(s.mutex);
    const int code = Call(s, board, 130, {static_cast<double>(port)});
    if (code != 0)
        return code;
    // Port 0 is the only one that can be read, and one byte is written to the buffer.
    if (port != 0 || buffer == nullptr)
        return 1;
    buffer[0] = kyv::sim::PortBoard().Read(0);
    return 0;
}

int u500lib_pso_command(U500StatusBlock* board, int code, std::uint32_t word, int reserved,
                        const std::int32_t* block)
{
    State& s = TheState();
    Lock lock(s.mutex);
    std::vector<double> values = {static_cast<double>(code), static_cast<double>(word),
                                  static_cast<double>(reserved)};
    // The parameter words are recorded after the three arguments, so the block must hold
    // kU500PsoParameterWords entries. A null block is still counted, with three values, and then
    // gives 1 unless the call had its own error.
    if (block != nullptr)
        for (int i = 0; i < kU500PsoParameterWords; ++i)
            values.push_back(block[i]);
    const int result = Call(s, board, 149, std::move(values));
    return result == 0 && block == nullptr ? 1 : result;
}
