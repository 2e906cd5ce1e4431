/*
 * Collects judged joints in two separate rings, one for board runs and one for single-component
 * tests, chosen by whether an inspection is running when the record is written. A component is
 * first reserved as a block of blank records. The joint calls then find their slot by counting
 * back from the ring's end, and the bridge and tweeze calls walk the same block again, so the
 * order is reserve, fill, verdicts. The cursors keep growing until a reset and are reduced modulo
 * the ring size when they address a record, which keeps a full ring distinct from an empty one.
 * Readers get copies made under the lock.
 */
#include "engine/components/joints/records/JointRecords.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/lighting/legacy/LightModes.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

namespace
{

// The two rings and their cursors. The writers run on the scan thread; the
// end of board and the type test may come from a request's thread, so every
// entry takes the lock.
struct JointRecordRings
{
    std::mutex lock;
    std::vector<JointRecord> main; // allocated on first use, then kept
    std::vector<JointViewRecord> view;
    // Runs on past the ring size: with `in` at 10003 the next record goes to index 3. The writers
    // keep in - out at or below kJointRingRecords, so an unwritten record is not overwritten.
    int in = 0;
    int out = 0;
    // `in` when the current component's records were reserved: its joint,
    // bridge and tweeze calls land at or after it, never in an earlier
    // component's records.
    int componentStart = 0;
    int ptrIn2 = 0;
    int ptrOut2 = 0;
    // The view ring's counterpart of componentStart: ptrIn2 when the current component was
    // reserved.
    int viewStart = 0;
    // Counts the joints asked for, including those that found no room, so it can exceed the number
    // of view records.
    int numOfJoin = 0;
    int nj = 0;
    // Joints still to visit in the current pass over the component. The fill and the bridge and
    // tweeze walks share it, and each complete pass sets it back to nj so that the next pass
    // starts at the first joint.
    int countdown = 0;
    // Joints in one of the component's two rows; pairCountdown runs down from it.
    int half = 0;
    int pairCountdown = 0;
    // Counts down with the joint fills only, so put_soic_bridge_at_previous can tell the latest
    // joint while the fill is still under way.
    int jointCountdown = 0;
};

// One instance for the whole program, built at the first call; the language makes that first
// construction thread-safe.
JointRecordRings& Rings()
{
    static JointRecordRings rings;
    return rings;
}

using Lock = std::lock_guard<std::mutex>;

// A ring that is not empty counts as allocated. A failed resize leaves the vector empty, so the
// next caller tries again and the readers go on seeing an unused ring.
template <class Record> bool Allocate(std::vector<Record>& ring, int size, const char* what)
{
    if (!ring.empty())
        return true;
    try
    {
        ring.resize(static_cast<std::size_t>(size));
        return true;
    }
    catch (const std::bad_alloc&)
    {
        log_printf("joint records: no memory for the %s ring", what);
        return false;
    }
}

std::string Field(std::string_view text)
{
    // Keeps at most 19 characters, since the room of 20 includes a terminator. Code that copies
    // the field into a buffer of that room relies on this.
    return std::string(text.substr(0, kJointRecordNameRoom - 1));
}

// The values a call hands over: count of them, at most the record's room and
// what the caller holds.
int ValueCount(int count, std::span<const int> values)
{
    // Bounding by the span as well as the record keeps the copy inside both: a count of 10 with 6
    // values held gives 6, and a negative count gives 0.
    const int held = static_cast<int>(std::min<std::size_t>(values.size(), kJointRecordValues));
    return std::clamp(count, 0, held);
}

void CopyValues(std::array<int, kJointRecordValues>& to, std::span<const int> values, int n)
{
    // Clearing first keeps values of an earlier fill from showing behind a shorter one. The copy
    // itself checks nothing, so n must come from ValueCount.
    to.fill(0);
    std::copy_n(values.begin(), n, to.begin());
}

// Where a joint lies and how it was judged.
struct JointPlace
{
    int x = 0;
    int y = 0;
    int orientation = 0;
    int result = 2;
    int joint_number = 0;
};

// Leaves name, type, bridge and tweeze alone: the first two were set at the reservation, and a
// verdict may already be stored.
void FillJoint(JointRecord& record, const JointPlace& at, std::span<const int> values, int n)
{
    CopyValues(record.values, values, n);
    record.count = n;
    record.x = at.x;
    record.y = at.y;
    record.orientation = at.orientation;
    record.result = at.result;
    record.joint_number = at.joint_number;
}

// The first three THRESH values of the current type (0 without one).
std::array<int, 3> Thresholds()
{
    std::array<int, 3> t{};
    get_cur_dev_thresh_set1(&t[0], &t[1], &t[2], nullptr, nullptr);
    return t;
}

// A component's slot in the main ring: inside its own reserved records.
bool MainSlotValid(const JointRecordRings& r, int slot)
{
    // The lower bound matters when the ring had too little room for the component. With 10 joints
    // and room for 6, the first slot lies 4 below componentStart and would hit another component's
    // record.
    return slot >= r.componentStart && slot >= 0 && slot < r.in;
}

bool ViewSlotValid(const JointRecordRings& r, int slot)
{
    return slot >= r.viewStart && slot >= r.ptrOut2 && slot < r.ptrIn2;
}

void JointFilled(JointRecordRings& r)
{
    // Only countdown is restored here. jointCountdown stays at 0 after the last joint, because
    // put_soic_bridge_at_previous still needs it to address the last gap and restores it itself.
    --r.countdown;
    --r.jointCountdown;
    if (r.countdown <= 0)
        r.countdown = r.nj;
}

// A call that walks the current component's gaps: only during a run of a
// post-reflow or wave board, and while the pair walk has a gap left.
template <class Action> void InPairWalk(Action&& action)
{
    if (!joint_records_active() || !joint_records_in_run())
        return;
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    // pairCountdown is 0 when the component has fewer than two joints, as nj / 2 is then 0 and
    // there is no gap to judge.
    if (r.pairCountdown == 0 || r.main.empty())
        return;
    action(r);
}

// Stores c in the member that field points to, so bridge and tweeze share one walk. The joints
// must all be filled before it starts, because both use countdown; a finished bridge walk leaves
// the counters ready for the tweeze walk.
void PutPairVerdict(char c, char JointRecord::*field, const char* operation)
{
    InPairWalk(
        [&](JointRecordRings& r)
        {
            // With 8 joints there are two rows of 4. Successive calls address joints 0, 1, 2 of
            // the component, then 4, 5, 6; joints 3 and 7 end their rows and are stepped over
            // below.
            const int slot = r.in - r.countdown;
            if (MainSlotValid(r, slot))
                r.main[static_cast<std::size_t>(slot % kJointRingRecords)].*field = c;
            else
                log_printf("%s: incr= %d", operation, slot);
            // The counters move even when the slot was refused, so later verdicts still meet their
            // own joints.
            --r.pairCountdown;
            --r.countdown;
            // The last joint of a row has no right-hand neighbour.
            if (r.pairCountdown < 2)
            {
                --r.pairCountdown;
                --r.countdown;
            }
            if (r.pairCountdown <= 0)
                r.pairCountdown = r.half;
            if (r.countdown <= 0)
                r.countdown = r.nj;
        });
}

} // namespace

bool joint_records_in_run()
{
    return scan_context().scan.inInspect != 0;
}

bool joint_records_active()
{
    const int application = get_current_application();
    return application == 9 || application == 12;
}

void put_soic_general_data(std::string_view name, std::string_view type, int nj)
{
    if (!joint_records_active())
        return;
    const bool run = joint_records_in_run();
    const std::string nameField = Field(name);
    const std::string typeField = Field(type);
    log_printf("put_soic_general_data: NJ= %d, Name= %s Type= %s, ii=%d", nj, nameField.c_str(),
               typeField.c_str(), run ? 1 : 0);
    nj = std::max(nj, 0);
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    if (!run)
    {
        if (!Allocate(r.view, kJointViewRecords, "view"))
            return;
        r.viewStart = r.ptrIn2;
        // Free records in the view ring; at zero or less the loop below reserves nothing.
        const int room = r.ptrOut2 + kJointViewRecords - r.ptrIn2;
        for (int i = 0; i < std::min(nj, room); ++i)
        {
            const int slot = r.ptrIn2 % kJointViewRecords;
            r.view[static_cast<std::size_t>(slot)] = JointViewRecord{};
            r.view[static_cast<std::size_t>(slot)].type = typeField;
            ++r.ptrIn2;
            log_printf("2 ptr_in_2 = %d, ptr_out_2 = %d, incr3 = %d, incr 2 = %d", r.ptrIn2,
                       r.ptrOut2, slot, i);
        }
        // Added in 64 bits and capped, so repeated tests without a clear cannot overflow the
        // counter.
        r.numOfJoin = static_cast<int>(std::min<long long>(static_cast<long long>(r.numOfJoin) + nj,
                                                           std::numeric_limits<int>::max()));
        log_printf("num_of_join = %d", r.numOfJoin);
    }
    else
    {
        if (!Allocate(r.main, kJointRingRecords, "joint"))
            return;
        // Must be taken before `in` advances, as it marks the first of the records reserved below.
        r.componentStart = r.in;
        const int room = r.out + kJointRingRecords - r.in;
        for (int i = 0; i < std::min(nj, room); ++i)
        {
            JointRecord& record = r.main[static_cast<std::size_t>(r.in % kJointRingRecords)];
            // The slot may hold a record from an earlier lap. Blanking it means a joint that is
            // never filled reads as not judged, with '-' for both verdicts.
            record = JointRecord{};
            record.name = nameField;
            record.type = typeField;
            ++r.in;
        }
    }
    // Set from the joints asked for, not from those reserved, so the passes keep step with the
    // caller's joints even when the ring ran short.
    r.nj = r.countdown = r.jointCountdown = nj;
    r.half = r.pairCountdown = nj / 2;
}

int put_soic_joint_data(int x, int y, int count, int orientation, int result, int joint_number,
                        std::span<const int> values)
{
    if (!joint_records_active())
        return 0;
    const bool run = joint_records_in_run();
    // The thresholds are fetched before the lock is taken, so the lock is not held during the type
    // lookup. Only view records carry limits, so a run skips the lookup.
    const std::array<int, 3> thresholds = run ? std::array<int, 3>{} : Thresholds();
    const int n = ValueCount(count, values);
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    // No component is reserved, or it has no joints.
    if (r.countdown <= 0)
        return 0;
    int stored = 0;
    if (!run)
    {
        // Counts back from the end of the reserved block: after reserving 4 records from 0, ptrIn2
        // is 4 and countdown goes 4, 3, 2, 1, giving slots 0, 1, 2, 3.
        const int slot = r.ptrIn2 - r.countdown;
        log_printf("1 ptr_in_2 = %d, ptr_out_2 = %d, incr3 = %d, incr2 = %d", slot, r.ptrOut2, slot,
                   0);
        if (!r.view.empty() && ViewSlotValid(r, slot))
        {
            JointViewRecord& v = r.view[static_cast<std::size_t>(slot % kJointViewRecords)];
            v.num_parm = 3;
            CopyValues(v.values, values, n);
            v.labels = {'d', 'c', 'f', '-', '-', '-', '-', '-'};
            // A threshold of 100 counts as unset in all three limits, and 0 does too in the last
            // two, which then fall back to 40 and 10. Thresholds 100, 0, 25 give limits 0, 40, 25.
            v.limit_1 = thresholds[0] == 100 ? 0 : thresholds[0];
            v.limit_2 = thresholds[1] == 0 || thresholds[1] == 100 ? 40 : thresholds[1];
            v.limit_3 = thresholds[2] == 0 || thresholds[2] == 100 ? 10 : thresholds[2];
            v.reserved.fill(0);
            stored = 1;
        }
    }
    else
    {
        const int slot = r.in - r.countdown;
        if (!r.main.empty() && MainSlotValid(r, slot))
        {
            FillJoint(r.main[static_cast<std::size_t>(slot % kJointRingRecords)],
                      {x, y, orientation, result, joint_number}, values, n);
            stored = 1;
        }
        else
            log_printf("put_soic_joint_data: incr= %d", slot);
    }
    // Also counts a joint that was not stored, so the next one still lands in its own record.
    JointFilled(r);
    return stored;
}

void put_soic_bridge_data(char c)
{
    PutPairVerdict(c, &JointRecord::bridge, "put_soic_bridge_data");
}

void put_soic_tweeze_data(char c)
{
    PutPairVerdict(c, &JointRecord::tweeze, "put_soic_tweeze_data");
}

void put_soic_bridge_at_previous(char c)
{
    InPairWalk(
        [c](JointRecordRings& r)
        {
            // After the k-th joint of the component, the record of joint
            // k - 1; before the second joint there is none of this component.
            const int slot = r.in - 2 - r.jointCountdown;
            if (MainSlotValid(r, slot))
                r.main[static_cast<std::size_t>(slot % kJointRingRecords)].bridge = c;
            if (r.jointCountdown <= 0)
                r.jointCountdown = r.nj;
        });
}

// Needs no reservation and leaves the countdowns alone. As it advances the ring's end, from which
// the SOIC calls count back, it must not be called between a component's reservation and its last
// joint or verdict.
void new_put_joint_data(int x, int y, std::string_view name, std::string_view type, int count,
                        int orientation, int result, std::span<const int> values)
{
    if (!joint_records_active())
        return;
    const bool run = joint_records_in_run();
    const int limit = run ? 0 : Thresholds()[0];
    const int n = ValueCount(count, values);
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    if (!run)
    {
        if (!Allocate(r.view, kJointViewRecords, "view") ||
            r.ptrIn2 >= r.ptrOut2 + kJointViewRecords)
            return;
        JointViewRecord& v = r.view[static_cast<std::size_t>(r.ptrIn2 % kJointViewRecords)];
        v = JointViewRecord{};
        v.num_parm = n;
        v.limit_1 = limit;
        v.type = Field(type);
        CopyValues(v.values, values, n);
        v.labels = {'p', '-', '-', '-', '-', '-', '-', '-'};
        ++r.ptrIn2;
        if (r.numOfJoin < std::numeric_limits<int>::max())
            ++r.numOfJoin;
        return;
    }
    // A full ring drops the new record and keeps the unwritten ones.
    if (!Allocate(r.main, kJointRingRecords, "joint") || r.in >= r.out + kJointRingRecords)
        return;
    JointRecord& record = r.main[static_cast<std::size_t>(r.in % kJointRingRecords)];
    record = JointRecord{};
    record.name = Field(name);
    record.type = Field(type);
    FillJoint(record, {x, y, orientation, result, 0}, values, n);
    ++r.in;
}

std::optional<std::vector<JointRecord>> take_unwritten_joint_records(int maximum)
{
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    if (r.main.empty())
        return std::nullopt;
    // Summed in 64 bits because a large maximum added to `out` could overflow an int; a negative
    // maximum takes nothing.
    const long long limit = static_cast<long long>(r.out) + std::max(maximum, 0);
    std::vector<JointRecord> records;
    while (r.out < r.in && r.out < limit)
    {
        records.push_back(r.main[static_cast<std::size_t>(r.out % kJointRingRecords)]);
        ++r.out;
    }
    return records;
}

std::pair<int, int> joint_record_cursors()
{
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    return {r.in, r.out};
}

// Leaves the view ring and the stored records as they are, so joint_record_at still returns the
// old contents. With the countdowns at 0, joint and verdict calls do nothing until the next
// reservation.
void reset_joint_record_counters()
{
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    r.in = r.out = r.componentStart = 0;
    r.nj = r.countdown = r.jointCountdown = 0;
    r.half = r.pairCountdown = 0;
}

JointRecord joint_record_at(int slot)
{
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    // Takes a plain ring index, not a cursor, and gives a blank record for an index out of range
    // or an unused ring.
    if (r.main.empty() || slot < 0 || slot >= kJointRingRecords)
        return {};
    return r.main[static_cast<std::size_t>(slot)];
}

std::vector<JointViewRecord> joint_view_records()
{
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    std::vector<JointViewRecord> records;
    if (r.view.empty())
        return records;
    // Copies without moving ptrOut2, so repeated calls return the same records until
    // clear_joint_view_records.
    for (int i = r.ptrOut2; i < r.ptrIn2; ++i)
        records.push_back(r.view[static_cast<std::size_t>(i % kJointViewRecords)]);
    return records;
}

int joint_view_joint_count()
{
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    return r.numOfJoin;
}

void clear_joint_view_records()
{
    JointRecordRings& r = Rings();
    const Lock lock(r.lock);
    // The memory stays allocated for the next test. The countdowns are not touched, but a joint
    // call before the next reservation gets a negative slot and is refused.
    r.ptrIn2 = r.ptrOut2 = r.viewStart = r.numOfJoin = 0;
}
