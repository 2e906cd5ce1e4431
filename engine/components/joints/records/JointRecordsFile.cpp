/*
 * Buffers joint records in memory and appends them to a text file in one go at the end of a board.
 * Add fills the ring and WriteTo formats what is pending, both under the list's lock, so an Add
 * from another thread waits until the append is over.
 */
#include "engine/components/joints/records/JointRecordsFile.h"

#include "engine/components/classifier/MvcFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"

#include <algorithm>
#include <cstdio>

std::string format_joint_record(const JointFileRecord& record)
{
    char field[96];
    std::string line;
    // The widths are minimums: a longer name pushes the columns behind it to the right. snprintf
    // returns the length it wanted, which may exceed the buffer, hence the clamp to 95 below.
    const int n = std::snprintf(field, sizeof field, "c j%-11s %-12s %-4s %3d ",
                                record.name.c_str(), record.type.c_str(), "PNO", record.joint);
    // A name too long for the field is cut with the line's room; the line
    // keeps its values.
    line.append(field, static_cast<std::size_t>(std::clamp(n, 0, int{sizeof field} - 1)));
    for (const int v : record.values)
    {
        std::snprintf(field, sizeof field, "%3d ", v);
        line += field;
    }
    line += "\n";
    return line;
}

bool JointRecordList::Add(const JointFileRecord& record)
{
    std::lock_guard lock(lock_);
    if (count_ - written_ >= kJointsFileRing)
    {
        log_printf("joint records: %d records unwritten, record of %s dropped\n", kJointsFileRing,
                   record.name.c_str());
        return false;
    }
    // The memory is taken with the first record and kept after a write.
    if (ring_.empty())
        ring_.resize(kJointsFileRing);
    ring_[static_cast<std::size_t>(count_ % kJointsFileRing)] = record;
    ++count_;
    return true;
}

int JointRecordList::Count()
{
    std::lock_guard lock(lock_);
    return count_;
}

int JointRecordList::WriteTo(const std::filesystem::path& file)
{
    std::lock_guard lock(lock_);
    if (count_ == 0)
        return 0;
    ConsolePrintf("\nAbout to write %d Joint Records to %s\n", count_, kJointRecordsFile);
    std::string text;
    int lines = 0;
    for (int i = written_; i < count_; ++i, ++lines)
        text += format_joint_record(ring_[static_cast<std::size_t>(i % kJointsFileRing)]);
    if (!mvc_append_to_file(file, text))
    {
        // The older writer stopped writing for the rest of the run here; the
        // records stay for the next board's try instead.
        log_printf("joint records: cannot append to %s: %d records kept\n", file.string().c_str(),
                   lines);
        return 0;
    }
    log_printf("written %d joint records to %s\n", lines, file.string().c_str());
    // Reached only after a successful append; resetting earlier would lose the records that a
    // failed append keeps.
    count_ = 0;
    written_ = 0;
    return lines;
}

JointRecordList& joint_record_list()
{
    static JointRecordList list;
    return list;
}

void write_joint_records()
{
    joint_record_list().WriteTo(mvc_native(kJointRecordsFile));
}
