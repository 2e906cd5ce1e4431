// Homing, index and contour moves, positions, the wait, speeds and the axis
// mapping of the U500 stage driver.

#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/legacy/u500/U500DriverState.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/machineio/legacy/StageDriver.h"
#include "engine/machineio/links/MachineControlLink.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace
{

using namespace std::chrono_literals;
// Shorter distances are treated as 100 steps in the feed formula, so that tiny moves are not given
// a tiny feed.
constexpr int kMinimumFeedDistance = 100;
constexpr double kMinimumYAcceleration = 0.1;
constexpr std::uint32_t kEmergencyStopBits = (1u << 31) | (1u << 14);
constexpr std::uint32_t kFeedbackBit = 1u << 8;
constexpr std::uint32_t kDriveErrorBits = (1u << 0) | (1u << 1) | (1u << 7);

// The feed of one axis of an index move: sqrt(F A D 1000000) with D at
// least 100 steps, capped by the axis's maximum speed; a feed below 4 is 0
// and one below 8 is 8.
double IndexFeed(int distance, double acceleration, double maximum)
{
    // Converted to double before the absolute value is taken, as the most negative int has no
    // positive counterpart.
    const double steps = std::max(std::abs(static_cast<double>(distance)),
                                  static_cast<double>(kMinimumFeedDistance));
    // With factor 5, acceleration 3 and 100 steps this is sqrt(1.5e9), about 38730. At 2000 steps
    // it is about 173205, which the default maximum cuts to 160000.
    double feed = std::sqrt(u500_state().positionToMoveFactor * acceleration * steps * 1000000.0);
    feed = std::min(feed, maximum);
    if (feed < 4)
        return 0;
    return feed < 8 ? 8 : feed;
}

// Steps times the position-to-move factor as a count the board takes;
// false when it does not fit.
bool ToCounts(long long steps, std::int32_t& counts)
{
    // Multiplied in 64 bits so that the range test sees the true product. At factor 5 the longest
    // move is 429496729 steps; beyond that the count is left unset and the caller must not send
    // the move.
    const long long value = steps * u500_state().positionToMoveFactor;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
    {
        log_printf("u500: a move of %lld steps is beyond the board's range", steps);
        return false;
    }
    counts = static_cast<std::int32_t>(value);
    return true;
}

int SetAxisAcceleration(int mask, double value)
{
    return u500lib_set_acceleration(u500_state().board, mask, value);
}

// Homes a set of axes that includes Z and takes the new Z reference. The wait has to come before
// the position is read, or a position passed on the way would become the reference. The result is
// that of the homing command; how the wait ended is not reported.
int HomeWithZ(int mask)
{
    U500DriverState& m = u500_state();
    const int result = u500lib_home_axes(m.board, mask);
    u500_wait();
    u500_z_position(&m.zReference);
    m.lastZOffset = 0;
    return result;
}

int ReadPosition(U500StatusBlock* board, std::size_t offset, const char* format, int* x, int* y)
{
    if (board == nullptr || x == nullptr || y == nullptr)
        return -1;
    // Refreshes the block before reading it. X lies at the given offset and Y eight bytes on, the
    // size of a double; both are cut towards zero. On failure the caller's variables stay
    // untouched.
    const int status = checkstatus(board);
    if (status != 0)
    {
        log_printf("aeru500_position, Error: checkstatus = %d", status);
        return -1;
    }
    *x = static_cast<int>(u500_block_real(board, offset));
    *y = static_cast<int>(u500_block_real(board, offset + 8));
    log_printf(format, *x, *y);
    return 0;
}

// Tests the block as last refreshed, so checkstatus has to come first. Z is included only when
// present.
bool FaultIn(U500StatusBlock* board, std::uint32_t bits)
{
    const int axes = u500_state().zPresent ? 3 : 2;
    for (int a = 0; a < axes; ++a)
        if (u500_status_word(board, kU500FaultWord + a) & bits)
            return true;
    return false;
}

} // namespace

int u500_set_acceleration(double ax, double ay, int /*extra*/)
{
    U500DriverState& m = u500_state();
    // With the axes turned, the table's X runs on the board's Y, so the two values change places.
    // They are magnitudes, so no sign changes as it does for positions.
    if (m.reverse)
        std::swap(ax, ay);
    m.accelerationX = ax;
    m.accelerationY = ay;
    // The values are stored before this test, so a call without a board fails but still leaves
    // them in the driver's state.
    if (m.board == nullptr)
        return -1;
    int result = SetAxisAcceleration(kU500AxisX, ax);
    if (result != -1)
        result = SetAxisAcceleration(kU500AxisY, ay);
    return result;
}

// Nothing is sent to the board: the maxima are read when the next move works out its feed.
int u500_set_velocity(int vx, int vy)
{
    U500DriverState& m = u500_state();
    if (m.reverse)
        std::swap(vx, vy);
    m.maxSpeedX = vx;
    m.maxSpeedY = vy;
    return 0;
}

int u500_push_acc_vel(double ax, double ay, int vx, int vy)
{
    U500DriverState& m = u500_state();
    // There is room for one saved set. A second push returns 0 but neither saves nor applies its
    // values, so the first set stays in force until the pop.
    if (m.pushed)
    {
        log_printf("u500_push_acc_vel(): Already pushed.");
        return 0;
    }
    // Saved before the setters below overwrite the same fields.
    m.pushedAccelerationX = m.accelerationX;
    m.pushedAccelerationY = m.accelerationY;
    m.pushedSpeedX = m.maxSpeedX;
    m.pushedSpeedY = m.maxSpeedY;
    u500_set_acceleration(ax, ay, 0);
    u500_set_velocity(vx, vy);
    m.pushed = true;
    return 0;
}

int u500_pop_acc_vel()
{
    U500DriverState& m = u500_state();
    if (!m.pushed)
    {
        log_printf("u500_pop_acc_vel(): No data pushed. Cannot pop.");
        return 0;
    }
    // The pushed values are in the board's axes already.
    const int reverse = m.reverse;
    // With the mapping on, the setters would swap the saved values: accelerations of 3.0 and 0.8
    // would come back as 0.8 and 3.0.
    m.reverse = 0;
    u500_set_acceleration(m.pushedAccelerationX, m.pushedAccelerationY, 0);
    u500_set_velocity(static_cast<int>(m.pushedSpeedX), static_cast<int>(m.pushedSpeedY));
    m.reverse = reverse;
    m.pushed = false;
    return 0;
}

int u500_set_move_mode(int mode)
{
    u500_state().moveMode = mode;
    return 0;
}

int u500_map_move_axes(int* x, int* y)
{
    const int reverse = u500_state().reverse;
    if (reverse && x != nullptr && y != nullptr)
    {
        // X is needed after it has been overwritten. A target of (100, 30) becomes (30, -100), and
        // u500_map_position_axes turns that back into (100, 30).
        const int tx = *x;
        *x = *y;
        *y = -tx;
    }
    return reverse;
}

int u500_map_position_axes(int* x, int* y)
{
    const int reverse = u500_state().reverse;
    if (reverse && x != nullptr && y != nullptr)
    {
        const int tx = *x;
        *x = -*y;
        *y = tx;
    }
    return reverse;
}

// Points into the state's own string, so it holds only until the next u500init or driver reset;
// copy it to keep it.
const char* u500_get_param_file()
{
    return u500_state().parameters.c_str();
}

// ---------------------------------------------------------------- homing

int u500_home(int mode)
{
    U500DriverState& m = u500_state();
    // Also returns -1 without a board, so the code below can use the board unchecked.
    if (u500_checklimit() == -1)
        return -1;
    switch (mode)
    {
    case HOME_ALL:
        // Z presence is only learnt by enabling, so that is tried first and the flag tested again
        // below. Drives that are already on make u500_enable_retry return early; the flag then
        // stays 0 and only X and Y are homed.
        if (!m.zPresent)
        {
            u500_enable_retry(1);
            kyv::timing::SleepFor(10ms);
        }
        if (m.zPresent)
        {
            log_printf("Homing U500: All Axes");
            return HomeWithZ(kU500AxisX | kU500AxisY | kU500AxisZ);
        }
        log_printf("Homing U500: Both axes");
        return u500lib_home_axes(m.board, kU500AxisX | kU500AxisY);
    case HOME_XY:
        log_printf("Homing U500: Both axes");
        // Returns without calling u500_wait, unlike the homings that include Z; the caller has to
        // wait for the end.
        return u500lib_home_axes(m.board, kU500AxisX | kU500AxisY);
    case HOME_Z:
        log_printf("Homing U500: Z axes");
        return HomeWithZ(kU500AxisZ);
    default:
        return -1;
    }
}

// Takes the library's axis mask as it is. Even with Z in the mask it neither waits nor renews the
// Z reference.
int u500_home_axes(int mask)
{
    if (u500_checklimit() == -1)
        return -1;
    log_printf("Homing U500: %d axes", mask);
    return u500lib_home_axes(u500_state().board, mask);
}

// ---------------------------------------------------------------- moves

int u500_index_move(U500StatusBlock* board, int dx, int dy)
{
    // Distances are steps in the board's axes, already mapped. The feed is set first and the move
    // given after it, each with up to five tries.
    U500DriverState& m = u500_state();
    const double feedX = IndexFeed(dx, m.accelerationX, m.maxSpeedX);
    const double feedY = IndexFeed(dy, m.accelerationY, m.maxSpeedY);
    // Stored before anything is sent, so that error texts written from here on, also those of
    // checkstatus, describe this move.
    m.lastFeedX = feedX;
    m.lastFeedY = feedY;
    m.lastDistanceX = dx;
    m.lastDistanceY = dy;
    if (dx / (feedX + 1) > 1 || dy / (feedY + 1) > 1)
        log_printf("U500: Slow move! Move: (%d,%d) Speed: (%6.0f,%6.0f)\n", dx, dy, feedX, feedY);
    log_printf("Move Rel %6d %6d, XV= %6.0f %6.0f, YV= %6.0f %6.0f", dx, dy, feedX, m.maxSpeedX,
               feedY, m.maxSpeedY);
    U500IndexMove move;
    move.mask = kU500AxisX | kU500AxisY;
    // Converted before the first library call: a move that is too long returns -1 with nothing
    // sent to the board.
    if (!ToCounts(dx, move.distance[0]) || !ToCounts(dy, move.distance[1]))
        return -1;
    move.feed[0] = feedX;
    move.feed[1] = feedY;

    timestamp_event("Before Index Feed", 0);
    int result = -1;
    int attempts = 0;
    while (attempts < kU500Attempts && result != 0)
    {
        ++attempts;
        result = u500lib_index_feed(board, &move);
        if (result != 0)
        {
            log_printf("%s", u500_error_text("Indexfeed error: ", result).c_str());
            checkstatus(board);
        }
    }
    timestamp_event("After Feeding %d", attempts);
    // Without an accepted feed no move is given, since it would run at whatever feed the board had
    // before.
    if (result != 0)
        return -1;

    result = -1;
    attempts = 0;
    while (attempts < kU500Attempts && result != 0)
    {
        ++attempts;
        result = u500lib_index_move(board, &move);
        if (result != 0)
        {
            u500_append_check_status(u500_error_text("IndexMOVE error: ", result));
            checkstatus(board);
        }
    }
    timestamp_event("After Move %d", attempts);
    log_printf("u500 moverel_ret= %2d, ims.dist= %6d %6d, ifeed= %8.0f %8.0f", result,
               move.distance[0], move.distance[1], feedX, feedY);
    return result;
}

int u500_contour_move(U500StatusBlock* board, int dx, int dy)
{
    U500DriverState& m = u500_state();
    m.lastFeedX = m.maxSpeedX;
    m.lastFeedY = m.maxSpeedY;
    m.lastDistanceX = dx;
    m.lastDistanceY = dy;
    log_printf("u500 contour move %d %d, feeds %6.0f %6.0f", dx, dy, m.maxSpeedX, m.maxSpeedY);
    U500MoveRecord move;
    move.mask = kU500AxisX | kU500AxisY;
    if (!ToCounts(dx, move.distance[0]) || !ToCounts(dy, move.distance[1]))
        return -1;
    // The path has a single feed, taken from the faster axis: maxima of 160000 and 50000 give
    // 160000. Accelerations play no part here, unlike in an index move.
    const double feed = std::max(m.maxSpeedX, m.maxSpeedY);
    int result = -1;
    for (int attempt = 0; attempt < kU500Attempts && result != 0; ++attempt)
    {
        result = u500lib_contour_feed(board, feed);
        if (result != 0)
        {
            log_printf("Contourfeed error: ret = %d, cs= %6.0f, %6.0f %6.0f at %s\n", result, feed,
                       m.maxSpeedX, m.maxSpeedY, u500_date_text().c_str());
            checkstatus(board);
        }
    }
    if (result != 0)
        return -1;
    U500MoveRecord unused;
    result = -1;
    for (int attempt = 0; attempt < kU500Attempts && result != 0; ++attempt)
    {
        // The distances travel in the third record; the first two arguments share one record that
        // is not filled in here.
        result = u500lib_linear_move(board, &unused, &unused, &move);
        if (result != 0)
        {
            u500_append_check_status(u500_error_text("Contour move error: ", result));
            checkstatus(board);
        }
    }
    log_printf("u500 contour moverel_ret= %2d, lms.dist= %6d %6d, cfeed= %8.0f", result,
               move.distance[0], move.distance[1], feed);
    return result;
}

int u500_move_relative(int dx, int dy)
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    // The mapping turns and does not shift, so it is as valid for distances as for positions. It
    // is done once, outside the loop, or each retry would turn the move again.
    u500_map_move_axes(&dx, &dy);
    log_printf("U500 moverel %8d %8d", dx, dy);
    int result = -1;
    for (int attempt = 0; attempt < kU500Attempts && result != 0; ++attempt)
    {
        if (m.moveMode == 1)
            result = u500_contour_move(m.board, dx, dy);
        else
        {
            bool reduced = false;
            // Applies to moves at least twice as long in X as in Y, strictly more, and over 10
            // steps in X. With accelerations 3.0 and 0.8, a move of (1000, 100) gives 2 * 100 * 3
            // / 1000 = 0.6, so Y is lowered to 0.6. (1000, 10) gives 0.06, raised to the minimum
            // 0.1, and (1000, 400) gives 2.4, which leaves Y alone.
            if (2LL * std::llabs(dy) < std::llabs(dx) && std::abs(dx) > 10)
            {
                const double r = std::max(2.0 * std::abs(dy) * m.accelerationX / std::abs(dx),
                                          kMinimumYAcceleration);
                if (r < m.accelerationY)
                {
                    // Only the board gets the lower value. The stored acceleration is kept, both
                    // to restore the board after the move and because u500_index_move works out
                    // its feed from it.
                    SetAxisAcceleration(kU500AxisY, r);
                    log_printf("reducing Y acceleration from %6.3f to %8.5f over %d in X, %d in Y",
                               m.accelerationY, r, dx, dy);
                    reduced = true;
                }
            }
            result = u500_index_move(m.board, dx, dy);
            if (reduced)
                SetAxisAcceleration(kU500AxisY, m.accelerationY);
        }
        if (result != 0)
        {
            log_printf("%s", u500_error_text("\nmoverel error: ", result).c_str());
            checkstatus(m.board);
        }
    }
    return result;
}

int u500_moveabs(int x, int y)
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    u500_map_move_axes(&x, &y);
    // The target is now in the board's axes, so the mapping is switched off while the position is
    // read and the relative move made; otherwise the distance would be turned a second time. For a
    // target of (100, 30) with the setting on, the board target is (30, -100); from a board
    // position of (10, -40) the move is (20, -60).
    const int reverse = m.reverse;
    m.reverse = 0;
    int px = 0;
    int py = 0;
    if (u500_get_position(&px, &py) != 0)
    {
        log_printf("u500move: problem reading position (%d, %d)\n", 0, 0);
        px = 0;
        py = 0;
    }
    log_printf("u500_moveabs Xs= %d Cx= %d  Ys= %d  Cy= %d", x, px, y, py);
    int result = -1;
    // The retries multiply: an index move the board keeps refusing is tried 5 times in
    // u500_index_move, 5 times in u500_move_relative and 5 times here, 125 in all.
    for (int attempt = 0; attempt < kU500Attempts && result != 0; ++attempt)
    {
        result = u500_move_relative(x - px, y - py);
        if (result != 0)
        {
            u500_append_check_status(u500_error_text("\nmoveabs error: ", result));
            checkstatus(m.board);
        }
    }
    // Each path after the setting was cleared must come through here; a return added in between
    // would leave the mapping off for later calls.
    m.reverse = reverse;
    return result;
}

// ---------------------------------------------------------------- positions

int aeru500_position(U500StatusBlock* board, int* x, int* y)
{
    return ReadPosition(board, kU500MachineOffset, "U500 Position %5d %5d", x, y);
}

int aeru500_refpos(U500StatusBlock* board, int* x, int* y)
{
    return ReadPosition(board, kU500ReferenceOffset, "U500 Ref Pos  %5d %5d", x, y);
}

int u500_get_position(int* x, int* y)
{
    const int result = aeru500_position(u500_state().board, x, y);
    // Mapped only after a successful read, because on failure the two variables do not hold a
    // position.
    if (result == 0)
        u500_map_position_axes(x, y);
    return result;
}

int u500_reference_position(int* x, int* y)
{
    const int result = aeru500_refpos(u500_state().board, x, y);
    if (result == 0)
        u500_map_position_axes(x, y);
    return result;
}

// Answers from the last refreshed block without reading the board, so a polling loop has to
// refresh the status itself. Test for 1: the -1 given without a board is non-zero too.
int u500_is_moving()
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    return u500_block_moving(m.board) ? 1 : 0;
}

// ---------------------------------------------------------------- the wait

int u500_wait()
{
    return aeru500_wait(u500_state().board);
}

// The settle phase is bounded by the move time-out as the motion phase is.
int aeru500_wait(U500StatusBlock* board)
{
    // Works in two phases. The first polls until the moving bits clear, leaving early on a fault;
    // the second asks for a run of still readings, so that a stage swinging around its target is
    // not reported as arrived.
    U500DriverState& m = u500_state();
    const auto start = kyv::timing::SteadyNow();
    if (board == nullptr)
        return STAGE_SOFTERR;
    // Measured from the start of the wait in both phases: with 20 seconds allowed, a motion of 15
    // leaves 5 for settling.
    const auto timedOut = [&]
    { return kyv::timing::SteadyNow() - start > std::chrono::seconds(m.moveTimeoutSeconds); };
    const int first = u500lib_refresh_status(board);
    timestamp_event("after 1st aeru500_wait ret=(%d)", first);
    kyv::timing::SleepFor(1ms);
    MachineControlLink& control = machine_control_link();
    for (;;)
    {
        // An unreadable status leads to a full re-initialisation. The wait reports STAGE_SOFTERR
        // even if that succeeds, so the caller must not take the move as completed.
        if (const int status = checkstatus(board))
        {
            log_printf("u500wait: check status returned %d, Reinitialising !!!", status);
            u500reinit(board, 1);
            return STAGE_SOFTERR;
        }
        // The order of the tests decides the answer: a block with both limit and emergency stop
        // bits set is reported as STAGE_AT_LIMIT, after an abort.
        if (u500_at_limit(board))
        {
            u500_abort();
            return STAGE_AT_LIMIT;
        }
        // Looks at the first axis's fault word alone, while the two tests after it go through the
        // words of each present axis.
        if (u500_status_word(board, kU500FaultWord) & kEmergencyStopBits)
            return STAGE_EM_STOP;
        if (FaultIn(board, kFeedbackBit))
            return STAGE_FEEDBACK;
        // Drive errors share the emergency stop's result, but here the driver aborts the motion
        // itself before returning.
        if (FaultIn(board, kDriveErrorBits))
        {
            u500_abort();
            return STAGE_EM_STOP;
        }
        // Comes after the fault tests, so a fault seen in the same pass wins over the time-out. No
        // abort is sent: the stage may still be moving when STAGE_TIMEOUT is returned.
        if (timedOut())
            return STAGE_TIMEOUT;
        if (!u500_block_moving(board))
            break;
        kyv::timing::SleepFor(1ms);
        // The machine's own emergency stop is asked through the control link, separately from the
        // bits in the board's fault word.
        if (control.EmergencyStopActive())
            return STAGE_EM_STOP;
    }
    int settled = 0;
    while (settled < m.oscillationCount)
    {
        if (control.EmergencyStopActive())
            return STAGE_EM_STOP;
        if (timedOut())
            return STAGE_TIMEOUT;
        checkstatus(board);
        // A moving reading restarts the count at 1. With the default of 50, a stage that stays
        // quiet needs 50 readings, at least 50 ms, and one that moved again needs 49 still
        // readings after that.
        settled = u500_block_moving(board) ? 1 : settled + 1;
        kyv::timing::SleepFor(1ms);
    }
    timestamp_event("ending aeru500_wait, %2d Iterations", settled);
    return STAGE_OK;
}
