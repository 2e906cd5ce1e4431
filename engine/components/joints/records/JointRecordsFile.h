#pragma once
// The joint records file data/Mv/joints.txt: a ring of up to 10000 joint
// records, each written as one line "c j<name> <type> PNO <joint> " and six
// values, appended at the end of a board and then forgotten. The format
// binds whatever fills the ring.

#include <array>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int kJointsFileRing = 10000;
inline constexpr int kJointsFileValues = 6;
inline constexpr const char* kJointRecordsFile = "data/Mv/joints.txt";

struct JointFileRecord
{
    std::string name;
    std::string type;
    int joint = 0;
    std::array<int, kJointsFileValues> values{};
};

class JointRecordList
{
public:
    // Takes a record while the ring has room (false, logged, when full).
    bool Add(const JointFileRecord& record);
    // Appends the unwritten records to file and empties the ring; nothing
    // when it is empty. When the file cannot be opened the records are kept
    // for the next call (logged). The records written.
    int WriteTo(const std::filesystem::path& file);
    int Count();

private:
    std::mutex lock_;
    std::vector<JointFileRecord> ring_;
    int count_ = 0;
    int written_ = 0;
};

JointRecordList& joint_record_list();
// Writes the collected joint records to data/Mv/joints.txt (end of board).
void write_joint_records();
// One record's line.
std::string format_joint_record(const JointFileRecord& record);
