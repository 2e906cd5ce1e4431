// The U500 scan with a Z target per segment, the Z axis, and the board's
// digital I/O ports.

#include "engine/machineio/legacy/u500/U500Driver.h"
#include "engine/machineio/legacy/u500/U500DriverState.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/FileLog.h"
#include "engine/machineio/legacy/StageDriver.h"
#include "engine/machineio/links/ReadyQueueLink.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{

constexpr int kLargestZStep = 100; // Z jumps of this size or more are not made
constexpr int kZLimitSearchStep = 500;
// With steps of 500 this ends a search at a target of 50000 either side of home.
constexpr int kZLimitSearchMoves = 100;

bool FitsCounts(long long value)
{
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Steps Z by `step` from `step` on while each move is reached; the limit is
// the last target less two steps.
int FindZEnd(int step)
{
    int z = step;
    int moves = 0;
    while (u500_wait() == 0 && moves < kZLimitSearchMoves)
    {
        u500_z_move_abs(z);
        z += step;
        ++moves;
    }
    // z is already one step past the last commanded target, so two steps back is the target before
    // it. With step 500, if the wait after the move to 1500 fails, z is 2000 and the result is
    // 1000.
    return z - 2 * step;
}

} // namespace

// The segment length arrives in microns and becomes driver steps here, as
// the target is; every X distance handed to the board is in counts.
int u500_scan_move(int x, int y, int step, const int* z_values, int z_count)
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    u500_map_move_axes(&x, &y);
    const long long stepSteps = std::llabs(static_cast<long long>(step) * kU500StepsPerMicron);
    if (stepSteps == 0)
    {
        log_printf("u500_scan_move(): segment length of %d microns gives no segments", step);
        return -1;
    }
    // The position is read with reverse off, and the previous setting goes back before the checks
    // below can return.
    const int reverse = m.reverse;
    m.reverse = 0;
    int px = 0;
    int py = 0;
    if (u500_get_position(&px, &py) != 0)
    {
        px = 0;
        py = 0;
    }
    m.reverse = reverse;
    const long long distance = static_cast<long long>(x) - px;
    // Segments are rounded up and the last one takes what is left. A distance of -1050 in steps of
    // 400 gives remainder 250, 3 segments, a signed step of -400 and a last step of -1050 + 800 =
    // -250. A distance of 800 gives 2 full segments.
    const long long remainder = std::llabs(distance) % stepSteps;
    const long long segments = std::llabs(distance) / stepSteps + (remainder != 0 ? 1 : 0);
    const long long signedStep = distance < 0 ? -stepSteps : stepSteps;
    const long long factor = m.positionToMoveFactor;
    const long long lastStep = distance - (segments - 1) * signedStep;
    // Entry 0 of z_values is not used: segment i ends at entry i + 1, so 3 segments need 4 values.
    // With no distance to go, z_values may be null.
    if (segments > 0 && (z_values == nullptr || z_count <= segments))
    {
        log_printf("u500_scan_move(): %lld segments need %lld Z values, %d given", segments,
                   segments + 1, z_count);
        return -1;
    }
    if (!FitsCounts(signedStep * factor) || !FitsCounts(lastStep * factor))
    {
        log_printf("u500_scan_move(): a scan of %lld steps is beyond the board's range", distance);
        return -1;
    }

    m.reverse = 0;
    u500lib_contour_switch(m.board, 0);
    u500lib_contour_feed(m.board, std::max(m.maxSpeedX, m.maxSpeedY));
    U500MoveRecord move;
    move.mask = kU500AxisX | kU500AxisZ;
    move.distance[0] = static_cast<std::int32_t>(signedStep * factor);
    move.distance[1] = 0;
    u500lib_scan_switch(m.board, 1);
    u500lib_contour_switch(m.board, 1);
    TraceInspectionUnit(
        "u500",
        "Warp: xsteps=" + std::to_string(distance) + " moveSize=" + std::to_string(signedStep) +
            " numMoves=" + std::to_string(segments) + " lastMove=" + std::to_string(remainder),
        false);
    ReadyQueueLink& queue = ready_queue_link();
    for (long long i = 0; i < segments; ++i)
    {
        // Z goes out as a change from the last offset made. With reference 1000 and last offset
        // 20, a value of 1050 gives offset 50 and a move of 30. A following 1200 asks for 150 and
        // is skipped; the last offset stays 50, so a later 1090 moves by 40.
        const long long offset = static_cast<long long>(z_values[i + 1]) - m.zReference;
        const long long delta = offset - m.lastZOffset;
        if (std::llabs(delta) < kLargestZStep)
        {
            move.distance[2] = static_cast<std::int32_t>(delta);
            m.lastZOffset = static_cast<int>(offset);
        }
        else
            move.distance[2] = 0;
        // Scan mode goes off before the last segment is handed over, and only this segment may be
        // shorter than the rest.
        if (i == segments - 1)
        {
            u500lib_scan_switch(m.board, 0);
            move.distance[0] = static_cast<std::int32_t>(lastStep * factor);
        }
        queue.Pause();
        u500lib_linear_move(m.board, nullptr, nullptr, &move);
        queue.Resume();
    }
    u500lib_contour_switch(m.board, 0);
    m.reverse = reverse;
    return 0;
}

int u500_has_z_axis()
{
    return u500_state().zPresent;
}

int u500_z_set_motion(double value)
{
    U500DriverState& m = u500_state();
    if (!m.zPresent)
        return -1;
    m.zMotion = value;
    return u500lib_set_acceleration(m.board, kU500AxisZ, value);
}

// Only stores the speed; u500_z_move_abs applies it as the contour feed at its next move. The
// return value is the speed, not a status.
int u500_z_set_speed(int speed)
{
    u500_state().zSpeed = speed;
    return speed;
}

int u500_z_move_abs(int z)
{
    U500DriverState& m = u500_state();
    if (!m.zPresent)
        return -1;
    int present = 0;
    if (const int result = u500_z_position(&present))
        return result;
    // The linear move takes relative distances, so the absolute target becomes a difference:
    // present 1000 and target 1500 give 500.
    const long long distance = static_cast<long long>(z) - present;
    if (!FitsCounts(distance))
        return -1;
    U500MoveRecord move;
    move.mask = kU500AxisZ;
    move.distance[2] = static_cast<std::int32_t>(distance);
    u500lib_contour_feed(m.board, m.zSpeed);
    return u500lib_linear_move(m.board, nullptr, nullptr, &move);
}

int u500_z_position(int* z)
{
    U500DriverState& m = u500_state();
    if (m.board == nullptr)
        return -1;
    const int result = u500lib_refresh_status(m.board);
    // Offset 16 is the third 8-byte axis value. Without a Z axis *z is left alone and the status
    // is still returned. The cast drops the fraction, so 1234.9 reads 1234.
    if (result == 0 && m.zPresent && z != nullptr)
        *z = static_cast<int>(u500_block_real(m.board, kU500MachineOffset + 16));
    return result;
}

int u500_find_z_limits(int* low, int* high)
{
    if (!u500_state().zPresent)
    {
        if (low != nullptr)
            *low = 0;
        if (high != nullptr)
            *high = 0;
        return -1;
    }
    // Each search steps through absolute targets that begin one step from zero, so Z is homed
    // before both, and once more to finish at home.
    u500_home(HOME_Z);
    const int upper = FindZEnd(kZLimitSearchStep);
    u500_home(HOME_Z);
    const int lower = FindZEnd(-kZLimitSearchStep);
    u500_home(HOME_Z);
    if (low != nullptr)
        *low = lower;
    if (high != nullptr)
        *high = upper;
    return -1;
}

// ---------------------------------------------------------------- digital I/O

int u500_io_configure()
{
    U500StatusBlock* board = u500_board();
    if (board == nullptr)
        return -1;
    int result = 0;
    // The results are combined with OR, so zero means that all three ports returned zero.
    for (int port = 0; port < 3; ++port)
        result |= u500lib_io_configure(board, port, 1);
    return result;
}

int u500_io_read(unsigned char* buffer)
{
    U500StatusBlock* board = u500_board();
    if (board == nullptr || buffer == nullptr)
        return 0;
    return u500lib_io_read(board, 0, buffer);
}

// The board's outputs are active low: the complement of the value goes out.
int u500_io_write(int port, int value)
{
    U500StatusBlock* board = u500_board();
    if (board == nullptr)
        return 0;
    // Only the low eight bits count: a value of 0x05 goes out as 0xfa.
    return u500lib_io_write(board, port, 0xff, ~value & 0xff);
}
