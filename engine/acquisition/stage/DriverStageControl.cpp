/*
 * Runs index moves and scans as one sequence: let the previous motion end, choose the move mode (0
 * for index moves, 1 for scans), push the rates to the driver, start the move, and afterwards put
 * the default rates back. Initialise must succeed before the stage can be moved. MoveToPoint also
 * records its target, from which a profile-following StartScan computes its heights. A scan
 * started without `finish` has to be ended by FinishScan or Stop, which restore the rates and mode
 * 0.
 */
#include "engine/acquisition/stage/DriverStageControl.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/links/U500Link.h"
#include "engine/acquisition/profile/ComputedProfile.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/links/ControlLinks.h"
#include "engine/machineio/legacy/MoveIfSafe.h"
#include "engine/machineio/legacy/StageDriver.h"
#include "engine/machineio/legacy/XyTable.h"

#include <cmath>
#include <cstdlib>

namespace kyv::acquisition
{

namespace
{

// Moves the layer refuses for its software limits answer this.
constexpr int kOutsideLimits = -2;

std::string Position(int x, int y)
{
    return "position (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

} // namespace

bool DriverStageControl::Initialise(ConfigSectionPtr section)
{
    if (m_initialised)
        return false;
    UnitLogInfo(m_name.c_str(), "Initialising " + m_name);
    if (!InitialiseDriver(section) || !section)
        return false;
    // Needs the driver's units per micron, so it has to follow the driver's own set-up.
    RestoreDefaultAccelerations();
    m_initialised = true;
    return true;
}

bool DriverStageControl::Release()
{
    UnitLogInfo(m_name.c_str(), "Releasing " + m_name);
    // Stop does nothing once the flag is cleared, so it has to come first.
    Stop(false);
    m_initialised = false;
    return true;
}

bool DriverStageControl::Home(int axisMask, bool wait)
{
    // Only -1 counts as failure. Without `wait`, true means that the command was accepted, not
    // that the axes are home.
    if (!m_initialised || DriverHome(axisMask) == -1)
        return false;
    return wait ? WaitForMotion() : true;
}

bool DriverStageControl::Enable(bool on)
{
    return m_initialised && DriverEnable(on) != -1;
}

bool DriverStageControl::WaitForMotion()
{
    if (!m_initialised)
        return false;
    // A move that ran into a hardware limit stopped short of its target: the
    // stage is not where the caller asked for (a scan started from there
    // would run from the wrong place), so the move has failed.
    if (DriverWait() == STAGE_AT_LIMIT)
    {
        machine_link().NoteMachineError();
        UnitLogError(m_name.c_str(), "The stage hit a hardware limit: the move stopped short of "
                                     "its target");
        return false;
    }
    return true;
}

// Reports a refused move to the operator's pipe, if there is one, to the machine and to the log.
// The answer is false in every case, so that callers can return it directly.
bool DriverStageControl::Refused(const char* operation, const char* message, int x, int y)
{
    if (CEngineMessagePipe* pipe = TheMessagePipe())
        pipe->Post(message, 1, -1, -1);
    machine_link().NoteMachineError();
    UnitLogError(m_name.c_str(),
                 std::string(operation) + ", " + Position(x, y) + " is outside the stage limits");
    return false;
}

bool DriverStageControl::MoveToPoint(int x, int y, bool wait)
{
    if (!m_initialised)
        return false;
    WaitForMotion();
    DriverPush(m_accelerationX, m_accelerationY, m_velocityX, m_velocityY);
    u500_link().SetMoveMode(0);
    if (move_xy_if_safe(x, y) == kOutsideLimits)
        return Refused("MoveToPoint", "Index move is outside stage SW limits", x, y);
    // Without waiting the move's end is not known: false even when it started.
    const bool result = wait ? WaitForMotion() : false;
    RestoreDefaultAccelerations();
    // This is the target, not a measured position. StartScan takes m_lastY as the start of its
    // profile, and scans do not update it, so a profile-following scan needs a MoveToPoint to its
    // start first.
    m_lastX = x;
    m_lastY = y;
    return result;
}

bool DriverStageControl::MoveZ(int z, bool wait)
{
    if (!m_initialised)
        return false;
    // A height outside the limits is skipped without an error, so true does not prove that the
    // axis moved.
    if (z_in_stage_limits(z) != 1)
        return true;
    DriverMoveZ(z);
    if (wait)
        WaitForMotion();
    return true;
}

bool DriverStageControl::MoveZToLinePosition(bool wait)
{
    // Goes by way of height 0 and then to the line position; an uninitialised stage ends it at the
    // first move.
    if (!MoveZ(0, wait))
        return false;
    return MoveZ(get_line_position_value(0), wait);
}

// Needs a profile to be set. From 0 to 100 with step 30 there are 4 moves, the last one 10 long,
// and 5 values: at 0, 30, 60, 90 and 100. Equal ends give one value, and a base step of 0 or less
// counts as 1.
std::vector<int> DriverStageControl::ProfileZValues(int fromY, int toY, int baseStep,
                                                    int& step) const
{
    const int moveLength = std::abs(toY - fromY);
    step = baseStep > 0 ? baseStep : 1;
    // At most kMaxZValues values: numMoves + 1 of them.
    if (moveLength / step + (moveLength % step > 0 ? 1 : 0) > kMaxZValues - 1)
        step = (moveLength + kMaxZValues - 2) / (kMaxZValues - 1);
    const int lastMove = moveLength % step;
    const int numMoves = moveLength / step + (lastMove > 0 ? 1 : 0);
    // The counts above need a positive step; from here on the sign carries the direction.
    if (toY < fromY)
        step = -step;
    UnitLogInfo(m_name.c_str(), "Warp: moveLen=" + std::to_string(moveLength) + " iMoveStep=" +
                                    std::to_string(step) + " numMoves=" + std::to_string(numMoves) +
                                    " lastMove=" + std::to_string(lastMove));
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(numMoves) + 1);
    int accepted = 0;
    // Cuts the height to whole microns. One outside the limits repeats the last accepted height,
    // or 0 when none has been accepted yet, so the list keeps one value per position.
    auto add = [&](double height)
    {
        const int z = static_cast<int>(height);
        if (z_in_stage_limits(z) == 1)
            accepted = z;
        values.push_back(accepted);
    };
    for (int k = 0; k < numMoves; ++k)
        add(m_profile->Evaluate(static_cast<double>(fromY) + static_cast<double>(k) * step));
    // The end is evaluated by itself because the last move may be shorter than a step.
    add(m_profile->Evaluate(toY));
    return values;
}

// True means that the move was not refused for its limits. Without `finish` the call returns while
// the scan may still run, with the scan rates and mode 1 in force.
bool DriverStageControl::StartScan(int x, int y, int speed, bool finish)
{
    if (!m_initialised)
        return false;
    WaitForMotion();
    u500_link().SetMoveMode(1);
    DriverPush(m_accelerationX, m_accelerationY, speed * UnitsPerMicron(), 0);
    int result = 0;
    if (!m_profile)
        result = move_xy_if_safe(x, y);
    else
    {
        int step = 0;
        const std::vector<int> z = ProfileZValues(m_lastY, y, MotionStep(), step);
        result = xy_prepare_scan_move(x, y, step, z.data(), static_cast<int>(z.size()));
    }
    if (result == kOutsideLimits)
        return Refused("StartScan", "Scan move is outside stage SW limits", x, y);
    if (finish)
        FinishScan();
    return true;
}

bool DriverStageControl::Stop(bool wait)
{
    if (!m_initialised)
        return false;
    if (wait)
        WaitForMotion();
    DriverStop();
    // Waits for the stage to come to rest before the rates are changed.
    WaitForMotion();
    RestoreDefaultAccelerations();
    u500_link().SetMoveMode(0);
    return true;
}

bool DriverStageControl::FinishScan()
{
    // The result is kept while rates and mode are restored, so a scan that hit a limit still
    // leaves the stage ready for index moves.
    const bool result = WaitForMotion();
    RestoreDefaultAccelerations();
    u500_link().SetMoveMode(0);
    return result;
}

// Holds for the next move or scan only, since the restore after it loads the defaults again.
void DriverStageControl::SetAccelerations(double x, double y)
{
    m_accelerationX = x * UnitsPerMicron();
    m_accelerationY = y * UnitsPerMicron();
}

void DriverStageControl::RestoreDefaultAccelerations()
{
    DriverPop();
    const XyTableSettings& settings = xy_table_settings();
    // The settings hold the accelerations as text; atof turns text that is no number into 0.
    m_accelerationX = std::atof(settings.acceleration_x);
    m_accelerationY = std::atof(settings.acceleration_y);
    m_velocityX = settings.velocity_x * UnitsPerMicron();
    m_velocityY = settings.velocity_y * UnitsPerMicron();
}

void DriverStageControl::GetPosition(int& x, int& y)
{
    int stepsX = 0;
    int stepsY = 0;
    DriverPosition(stepsX, stepsY);
    int originX = 0;
    int originY = 0;
    get_xy_origin(&originX, &originY);
    x = xy_steps_to_microns(stepsX) - originX;
    // The driver's Y runs the other way, so it is negated before the origin is taken off: 300
    // microns with an origin of 50 give -350, where X would give 250.
    y = -xy_steps_to_microns(stepsY) - originY;
}

} // namespace kyv::acquisition
