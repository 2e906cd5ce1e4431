/*
 * Moves the simulated axes and works out what their movement sets off. StartMotion turns a request
 * into knots, positions at times since the start, and UpdateMotion later walks them up to the
 * present clock time: it cuts the step at a limit, latches captures and counts pulses along it,
 * then stores the new raw positions. Nothing advances in between, so whoever reads positions or
 * states has to update first. Apart from TheState, the functions here expect the caller to hold
 * State::mutex and don't lock it.
 */
#include "platform/sim/motion/SimControllerState.h"

#include "platform/sim/knobs/EnvironmentFaults.h"
#include "platform/sim/motion/MotionSimulator.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace kyv::sim::detail
{

namespace
{

double SecondsSince(kyv::timing::SteadyTime start)
{
    return std::chrono::duration<double>(kyv::timing::SteadyNow() - start).count();
}

// Latches an armed capture whose trigger the axis crossed going from `from`
// to `to`.
void LatchCapture(State& s, int axis, double from, double to)
{
    CaptureState& capture = s.capture[axis];
    if (!capture.armed || capture.config.latchActualPosition == 0)
        return;
    const SimAxisSetup& setup = s.config.axis[axis];
    if (capture.config.source != setup.triggerSource)
        return;
    const double trigger = setup.homeTrigger;
    // The start is exclusive and the end inclusive, so a crossing split over two updates latches
    // once. With the trigger at -6000, going from -5000 to -6000 latches, and going on from -6000
    // to -7000 doesn't.
    const bool crossed = (from < trigger && to >= trigger) || (from > trigger && to <= trigger);
    if (!crossed)
        return;
    // One arming gives one latch. The position stored is the trigger itself, in raw counts, not
    // the end of the step, so it doesn't depend on how often the state is looked at.
    capture.armed = false;
    capture.status.state = kMpiCaptureStateCaptured;
    capture.status.latchedPosition = trigger;
}

void CountPulses(PulseChannel& channel, double from, double to, double cross)
{
    // The window holds the pulse spacing, the direction (nonzero for upwards), the start and the
    // end, in reported counts. Five entries are required, though the fifth isn't read here.
    if (channel.window.size() < 5)
        return;
    const double divisor = channel.window[0];
    if (divisor <= 0)
        return;
    const bool upwards = channel.window[1] != 0;
    const double start = channel.window[2];
    const double end = channel.window[3];
    long long first = 0;
    long long last = -1;
    if (upwards && to > from)
    {
        // Pulse k lies at start + k * divisor, and the first one counted lies strictly beyond
        // `from`, so a pulse at the end of the last step isn't counted again. With start 100 and
        // divisor 10, a step from 125 to 150 gives first 3 and last 5: pulses at 130, 140 and 150.
        first = std::max<long long>(
            0, static_cast<long long>(std::floor((from - start) / divisor)) + 1);
        const double top = std::min(to, end);
        if (top >= start)
            last = static_cast<long long>(std::floor((top - start) / divisor));
    }
    else if (!upwards && to < from)
    {
        // The mirror image, with k counting downwards from start. With start 100, divisor 10 and
        // an end below 72, a step from 105 to 72 gives first 0 and last 2: pulses at 100, 90 and
        // 80.
        first = std::max<long long>(
            0, static_cast<long long>(std::floor((start - from) / divisor)) + 1);
        const double bottom = std::max(to, end);
        if (bottom <= start)
            last = static_cast<long long>(std::floor((start - bottom) / divisor));
    }
    // Also taken when the axis moves against the window's direction or doesn't reach its start,
    // since last is then still -1.
    if (last < first)
        return;
    const double sign = upwards ? 1.0 : -1.0;
    if (channel.record.count == 0)
    {
        channel.record.first = start + sign * static_cast<double>(first) * divisor;
        channel.record.cross = cross;
    }
    channel.record.last = start + sign * static_cast<double>(last) * divisor;
    channel.record.count += last - first + 1;
}

// What moving a motion's axes from `from` to `to` sets off on the way.
void Crossings(State& s, const MotionState& m, const double* from, const double* to)
{
    for (std::size_t slot = 0; slot < m.axes.size(); ++slot)
    {
        const int axis = m.axes[slot];
        LatchCapture(s, axis, from[slot], to[slot]);
        if (axis == 0 && s.absolutePositionReady)
        {
            const double origin = s.axis[0].origin;
            // The cross axis where it stands when this step starts.
            double crossRaw = s.axis[1].raw;
            for (std::size_t other = 0; other < m.axes.size(); ++other)
                if (m.axes[other] == 1)
                    crossRaw = from[other];
            // Pulse windows are in reported counts while capture triggers are in raw counts, so
            // the origins come off here and not for LatchCapture.
            for (PulseChannel& channel : s.pulse)
                CountPulses(channel, from[slot] - origin, to[slot] - origin,
                            crossRaw - s.axis[1].origin);
        }
    }
}

// The fraction of the way from `from` to `to` at which the first axis runs
// into a limit, or a value above 1 when none does.
double LimitHit(const State& s, const MotionState& m, const double* from, const double* to)
{
    double hit = 2.0;
    for (std::size_t slot = 0; slot < m.axes.size(); ++slot)
    {
        const SimAxisSetup& setup = s.config.axis[m.axes[slot]];
        const double a = from[slot];
        const double b = to[slot];
        // Only movement towards a limit is tested, so an axis standing on or past its switch can
        // still drive away from it. Reaching the limit exactly counts as a hit, with fraction 1.
        // Going from 1190000 to 1210000 with the limit at 1200000 gives 0.5.
        if (b > a && b >= setup.maximumLimit)
            hit = std::min(hit, a >= setup.maximumLimit ? 0.0 : (setup.maximumLimit - a) / (b - a));
        if (b < a && b <= setup.minimumLimit)
            hit = std::min(hit, a <= setup.minimumLimit ? 0.0 : (a - setup.minimumLimit) / (a - b));
    }
    return hit;
}

// The positions of a motion's axes along its knots at `seconds`.
void Interpolate(const MotionState& m, double seconds, double* out)
{
    // Needs a knot after the current segment, which UpdateMotion checks first. A segment of no
    // duration goes straight to its end, which avoids a division by zero.
    const Knot& a = m.knots[m.segment];
    const Knot& b = m.knots[m.segment + 1];
    const double span = b.seconds - a.seconds;
    const double f = span > 0 ? std::clamp((seconds - a.seconds) / span, 0.0, 1.0) : 1.0;
    for (std::size_t slot = 0; slot < m.axes.size(); ++slot)
        out[slot] = a.raw[slot] + (b.raw[slot] - a.raw[slot]) * f;
}

// Knots for axes that each run straight to a target at their own speed.
std::vector<Knot> StraightMoves(const double* from, const double* to, const double* speed,
                                std::size_t axes)
{
    std::vector<double> times{0.0};
    double duration[kAxes] = {};
    for (std::size_t i = 0; i < axes; ++i)
    {
        const double distance = std::fabs(to[i] - from[i]);
        // An axis that stays put gets duration 0 without dividing, so its speed may be 0.
        duration[i] = distance > 0 ? distance / speed[i] : 0.0;
        times.push_back(duration[i]);
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::vector<Knot> knots;
    // Each distinct arrival time becomes a knot, because the speeds change there. 100 counts at
    // speed 10 and 100 counts at speed 20 give knots at 0, 5 and 10 seconds; at 5 the first axis
    // is halfway and the second has arrived, to wait there.
    for (double t : times)
    {
        Knot k;
        k.seconds = t;
        for (std::size_t i = 0; i < axes; ++i)
        {
            const double f = duration[i] > 0 ? std::min(1.0, t / duration[i]) : 1.0;
            k.raw[i] = from[i] + (to[i] - from[i]) * f;
        }
        knots.push_back(k);
    }
    // When no axis moves there is just the knot at 0; its copy makes one segment of zero length,
    // which UpdateMotion passes at once and then goes idle.
    if (knots.size() == 1)
        knots.push_back(knots.front());
    return knots;
}

} // namespace

State& TheState()
{
    static State state;
    // The first use is the controller's power-on in a process that never
    // resets it (the engine): the knobs KYV_SIM_FAULTS sets for "motion".
    static FirstUse environment;
    // The setters run here call TheState again and lock the mutex, so this comes after both
    // statics are constructed, and callers take the reference before they lock.
    environment.Once([] { ApplyEnvironmentFaults(Controller().Knobs(), "motion"); });
    return state;
}

std::uint32_t MakeId(const State& s, Kind kind, int number)
{
    // Generation 1, kind Axis (2) and object 0 give 0x01020001. After a reset the top byte
    // differs, so NumberOf turns the old handle down.
    return ((s.generation & 0xffu) << 24) | (static_cast<std::uint32_t>(kind) << 16) |
           static_cast<std::uint32_t>(number + 1);
}

int NumberOf(const State& s, std::uint32_t id, Kind kind)
{
    if (id == 0 || (id >> 24) != (s.generation & 0xffu) ||
        ((id >> 16) & 0xffu) != static_cast<std::uint32_t>(kind))
        return -1;
    return static_cast<int>(id & 0xffffu) - 1;
}

int CountCall(State& s, std::string_view call)
{
    auto count = s.callCounts.find(call);
    if (count == s.callCounts.end())
        count = s.callCounts.emplace(std::string(call), 0).first;
    // Counted before the rules are looked at, so the first call is number 1 and calls made to fail
    // count too. Where rules overlap, the one added first gives the code.
    const long long number = ++count->second;
    const auto rules = s.faults.find(call);
    if (rules == s.faults.end())
        return 0;
    for (const FaultRule& rule : rules->second)
        if (number >= rule.first && number <= rule.last)
            return rule.code;
    return 0;
}

void ResetState(State& s, const MotionSimConfig& config)
{
    // The new generation makes handles from before the reset invalid; 0 is skipped when the
    // counter wraps.
    const std::uint32_t generation = s.generation + 1;
    s.config = config;
    s.generation = generation == 0 ? 1 : generation;
    s.controlCreated = false;
    s.controlInitialised = false;
    for (int a = 0; a < kAxes; ++a)
    {
        s.axis[a] = AxisState{};
        s.axis[a].raw = config.axis[a].start;
        s.axis[a].command = config.axis[a].start;
        s.filterCreated[a] = false;
        s.integratorResets[a] = 0;
        s.motorCreated[a] = false;
        s.amp[a] = false;
        s.capture[a] = CaptureState{};
        s.node[a] = NodeState{};
    }
    for (MotionState& m : s.motion)
        m = MotionState{};
    s.paths.clear();
    s.notifyCreated = s.eventManagerCreated = s.eventService = false;
    s.notifyMask = 0;
    s.driveFault = s.positionError = s.emergencyStop = s.stall = false;
    s.homings = s.homeFaultFirst = s.homeFaultLast = 0;
    s.homeTripped = false;
    s.absolutePositionReady = false;
    s.absolutePositionSets = 0;
    for (PulseChannel& channel : s.pulse)
        channel = PulseChannel{};
    s.starts.clear();
    s.configToolRuns.clear();
    s.callCounts.clear();
    s.faults.clear();
}

void UpdateMotion(State& s, int index)
{
    MotionState& m = s.motion[index];
    if (m.state != kMpiStateMoving || m.endless)
        return;
    const double now = SecondsSince(m.start);
    while (m.state == kMpiStateMoving)
    {
        if (m.segment + 1 >= m.knots.size())
        {
            m.state = kMpiStateIdle;
            break;
        }
        const Knot& b = m.knots[m.segment + 1];
        const double until = std::min(now, b.seconds);
        // Stops when the clock has brought nothing new. When the time is equal but the knot isn't
        // later either, the segment has no duration and must still be passed, or the motion would
        // hang there.
        if (until < m.evaluated || (until == m.evaluated && b.seconds > m.evaluated))
            break;
        double from[kAxes] = {};
        double to[kAxes] = {};
        for (std::size_t slot = 0; slot < m.axes.size(); ++slot)
            from[slot] = s.axis[m.axes[slot]].raw;
        Interpolate(m, until, to);
        const double hit = LimitHit(s, m, from, to);
        if (hit <= 1.0)
        {
            for (std::size_t slot = 0; slot < m.axes.size(); ++slot)
            {
                // The axes of a motion stop together, each at the same fraction of its step.
                to[slot] = from[slot] + (to[slot] - from[slot]) * hit;
                // The axis that hit stands exactly on its switch.
                const SimAxisSetup& setup = s.config.axis[m.axes[slot]];
                // Rounding can leave the axis a hair short of the limit, and OnPositiveLimit and
                // OnNegativeLimit compare exactly, so without this the limit bit could be missing.
                if (std::fabs(to[slot] - setup.maximumLimit) < 1e-6)
                    to[slot] = setup.maximumLimit;
                if (std::fabs(to[slot] - setup.minimumLimit) < 1e-6)
                    to[slot] = setup.minimumLimit;
            }
        }
        // Comes after the cut at the limit, so nothing beyond the switch is triggered, and before
        // the raw positions are stored, since it reads the cross axis as it stood at the start of
        // the step.
        Crossings(s, m, from, to);
        for (std::size_t slot = 0; slot < m.axes.size(); ++slot)
            s.axis[m.axes[slot]].raw = to[slot];
        m.evaluated = until;
        if (hit <= 1.0)
        {
            m.state = kMpiStateError;
            break;
        }
        // Going through one segment per pass makes a late update follow every corner of a path
        // instead of cutting across to the present position.
        if (until >= b.seconds)
            ++m.segment;
        else
            break;
    }
}

void UpdateAll(State& s)
{
    for (int i = 0; i < kMotions; ++i)
        UpdateMotion(s, i);
}

void StopRunning(State& s, int state)
{
    // Motions that have already run out go idle here and don't take the given state; the others
    // leave their axes where they have got to by now.
    UpdateAll(s);
    for (MotionState& m : s.motion)
        if (m.created && m.state == kMpiStateMoving)
            m.state = state;
}

int StartMotion(State& s, int index, int type, const MpiMotionParams& params)
{
    MotionState& m = s.motion[index];
    // Lets a motion whose time has run out become idle, or the checks below would still call it
    // busy.
    UpdateMotion(s, index);
    if (m.axes.empty())
        return kMpiErrorMotionEmpty;
    if (m.state == kMpiStateMoving)
        return kMpiErrorMotionBusy;
    if (m.state != kMpiStateIdle)
        return kMpiErrorMotionNotReady;
    for (int axis : m.axes)
        if (!s.amp[axis])
            return kMpiErrorAmpDisabled;

    const std::size_t n = m.axes.size();
    double from[kAxes] = {};
    for (std::size_t slot = 0; slot < n; ++slot)
        from[slot] = s.axis[m.axes[slot]].raw;

    const int base = type & 0xffff;
    const bool relative = (type & kMpiMotionAttrRelative) != 0;
    // Compared with the whole mask, so each of its bits has to be set.
    const bool moveUnits = (type & kMpiMotionAttrMoveUnits) == kMpiMotionAttrMoveUnits;
    std::vector<Knot> knots;
    bool endless = false;
    bool intoLimit = false;
    if (base == kMpiMotionTypePointToPoint)
    {
        double to[kAxes] = {};
        double speed[kAxes] = {};
        for (std::size_t slot = 0; slot < n; ++slot)
        {
            const double scale = relative && moveUnits ? s.config.relativeMoveScale : 1.0;
            // A relative 500 in move units at scale 5 moves 100 raw counts. An absolute target is
            // a reported position, so the origin is added to make it raw.
            to[slot] = relative ? from[slot] + params.position[slot] / scale
                                : params.position[slot] + s.axis[m.axes[slot]].origin;
            speed[slot] = std::fabs(params.trajectory[slot].velocity);
            if (speed[slot] <= 0 && to[slot] != from[slot])
                return kMpiErrorArgument;
        }
        knots = StraightMoves(from, to, speed, n);
    }
    else if (base == kMpiMotionTypeVelocity)
    {
        double to[kAxes] = {};
        double speed[kAxes] = {};
        endless = true;
        for (std::size_t slot = 0; slot < n; ++slot)
        {
            const double v = params.trajectory[slot].velocity;
            const SimAxisSetup& setup = s.config.axis[m.axes[slot]];
            // A velocity move heads for the limit switch, where LimitHit ends it in the error
            // state. The max and min keep an axis already past the switch from being pulled back
            // to it.
            to[slot] = v > 0   ? std::max(from[slot], setup.maximumLimit)
                       : v < 0 ? std::min(from[slot], setup.minimumLimit)
                               : from[slot];
            speed[slot] = std::fabs(v);
            if (v != 0)
                endless = false;
            // Here the target equals the start, so LimitHit would see no movement and the motion
            // would end idle; the flag makes it an error instead.
            if ((v > 0 && OnPositiveLimit(s, m.axes[slot])) ||
                (v < 0 && OnNegativeLimit(s, m.axes[slot])))
                intoLimit = true;
        }
        knots = StraightMoves(from, to, speed, n);
    }
    else if (base == kMpiMotionTypePath)
    {
        if (params.pathElements.empty())
            return kMpiErrorPathEmpty;
        const double speed = params.path.velocity;
        if (speed <= 0)
            return kMpiErrorArgument;
        Knot k;
        std::copy(from, from + kAxes, k.raw);
        knots.push_back(k);
        for (const MpiPathElement& e : params.pathElements)
        {
            Knot next;
            for (std::size_t slot = 0; slot < n; ++slot)
                next.raw[slot] = e.point[slot] + s.axis[m.axes[slot]].origin;
            const Knot& prev = knots.back();
            double span = 0;
            // The time follows the longer of the first two axes' distances, not the diagonal: 30
            // by 40 at speed 10 takes 4 seconds. The third axis sets the time only when those two
            // stand still.
            for (std::size_t slot = 0; slot < std::min<std::size_t>(n, 2); ++slot)
                span = std::max(span, std::fabs(next.raw[slot] - prev.raw[slot]));
            if (span == 0 && n > 2)
                span = std::fabs(next.raw[2] - prev.raw[2]);
            next.seconds = prev.seconds + span / speed;
            // Ends the use of `prev`, which points into the vector and may dangle once it grows.
            knots.push_back(next);
        }
    }
    else
    {
        return kMpiErrorMotionType;
    }

    // Comes after the checks, so a refused start is neither counted as a homing nor recorded. It
    // gets the bare type, without the attribute bits.
    const bool trips = CountHoming(s, m, base);

    MotionStartRecord record;
    record.motion = index;
    record.type = type;
    record.params = params;
    s.starts.push_back(std::move(record));

    m.start = kyv::timing::SteadyNow();
    m.segment = 0;
    m.evaluated = 0;
    m.knots = std::move(knots);
    m.endless = endless || s.stall;
    const bool faulted = s.driveFault || s.positionError || trips;
    // A start under a fault or into a limit still returns kMpiOk and is recorded; the failure
    // shows in the motion's state.
    m.state = (faulted || intoLimit) ? kMpiStateError : kMpiStateMoving;
    UpdateMotion(s, index);
    return kMpiOk;
}

bool CountHoming(State& s, const MotionState& m, int type)
{
    const bool searchesX = std::find(m.axes.begin(), m.axes.end(), 0) != m.axes.end();
    if (type != kMpiMotionTypeVelocity || !searchesX || !s.capture[0].armed)
        return false;
    ++s.homings;
    if (s.homings < s.homeFaultFirst || s.homings > s.homeFaultLast)
        return false;
    // Not cleared by later homings, so the fault goes on showing in EventMaskOf.
    s.homeTripped = true;
    return true;
}

bool OnPositiveLimit(const State& s, int axis)
{
    return s.axis[axis].raw >= s.config.axis[axis].maximumLimit;
}

bool OnNegativeLimit(const State& s, int axis)
{
    return s.axis[axis].raw <= s.config.axis[axis].minimumLimit;
}

std::uint32_t EventMaskOf(const State& s, int motion)
{
    std::uint32_t mask = 0;
    // Limit bits follow where this motion's axes stand now and vanish when they move off, while
    // the fault bits below show on whichever motion is asked about. The motion number isn't
    // checked here.
    for (int axis : s.motion[motion].axes)
    {
        if (OnPositiveLimit(s, axis))
            mask |= kMpiEventLimitHwPositive;
        if (OnNegativeLimit(s, axis))
            mask |= kMpiEventLimitHwNegative;
    }
    if (s.driveFault || s.homeTripped)
        mask |= kMpiEventAmpFault;
    if (s.positionError)
        mask |= kMpiEventPositionError;
    return mask;
}

} // namespace kyv::sim::detail
