#pragma once
// The joint records of a post-reflow or wave board: every solder joint judged
// leaves its component's name and type, position, orientation, measures and
// its joint, bridge and tweeze verdicts. During a board inspection they
// collect in a ring of 10000 (written to the board's joint result file at its
// end); outside a run (single-component tests) in a view ring of 400 that the
// type test reads and empties.
//
// A component's records are reserved by put_soic_general_data and then filled
// in order by the joint calls; bridge and tweeze verdicts go to the gaps
// between neighbouring joints. Only applications 9 (post-reflow) and 12
// (wave) keep records: in any other every call returns at once.
//
// The rings sit below the lead-row code, which writes into them: this file
// needs nothing of the lead-row or classifier code.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int kJointRingRecords = 10000;
inline constexpr int kJointViewRecords = 400;
inline constexpr int kJointRecordValues = 8;
// Room of the name and type fields, terminator included.
inline constexpr std::size_t kJointRecordNameRoom = 20;

struct JointRecord
{
    std::string name;
    std::string type;
    char bridge = '-';
    char tweeze = '-';
    int count = 0;
    int x = 0;
    int y = 0;
    // 0 west, 1 north, 2 east, 3 south.
    int orientation = 0;
    int joint_number = 0;
    // 0 fail, 1 pass, 2 not judged.
    int result = 2;
    std::array<int, kJointRecordValues> values{};
};

struct JointViewRecord
{
    // Values the reader takes: 3 for SOIC joints, the value count for chips.
    int num_parm = 0;
    std::array<int, kJointRecordValues> values{};
    int limit_1 = 0;
    int limit_2 = 0;
    int limit_3 = 0;
    std::array<int, 5> reserved{};
    std::array<char, kJointRecordValues> labels{};
    std::string type;
};

// Reserves the records of a component with nj joints.
void put_soic_general_data(std::string_view name, std::string_view type, int nj);
// Fills the next joint record of the component; 1 when stored, 0 when not.
int put_soic_joint_data(int x, int y, int count, int orientation, int result, int joint_number,
                        std::span<const int> values);
// A bridge or tweeze verdict ('P', 'F') for the next gap between neighbouring
// joints of the component, stored in the gap's first joint.
void put_soic_bridge_data(char c);
void put_soic_tweeze_data(char c);
// A bridge verdict for the gap before the latest joint filled, stored in the
// joint before it; nothing before the component's second joint.
void put_soic_bridge_at_previous(char c);
// Adds one complete record (chip joints).
void new_put_joint_data(int x, int y, std::string_view name, std::string_view type, int count,
                        int orientation, int result, std::span<const int> values);

// The main ring's records taken since the last close and not yet written,
// at most `maximum` of them; they count as written from now on. Nothing
// before the ring was first used.
std::optional<std::vector<JointRecord>> take_unwritten_joint_records(int maximum);
// The main ring's cursors: records taken (in) and written (out) since the
// last close.
std::pair<int, int> joint_record_cursors();
// Every counter of the main ring back to 0 (the board's file is closed).
void reset_joint_record_counters();
// The main ring's record of slot (0 .. 9999) as it stands (tests, readers).
JointRecord joint_record_at(int slot);

// The view ring's records since the type test last emptied it, and the
// count of view joints added since then.
std::vector<JointViewRecord> joint_view_records();
int joint_view_joint_count();
// The type test's emptying of the view ring.
void clear_joint_view_records();

// Whether a board inspection runs (main ring) or not (view ring).
bool joint_records_in_run();
// Whether the current lighting application keeps joint records (9, 12).
bool joint_records_active();
