// Reading and writing the pad and lead files of the package library.

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/footprint/PackageFileLine.h"
#include "engine/board/legacy/footprint/PackageLibrary.h"

#include <fstream>

namespace
{

// The longest line read (the rest of a longer line is dropped).
constexpr std::size_t kLineLength = 1024;
// The most records one file adds: far above any board, it keeps a hostile
// file from growing the tables without end.
constexpr int kMostRecordsPerFile = 100000;

template <class Record>
void LoadRecords(PackageTable<Record>& table, const char* fileName, const char* kind)
{
    const auto lines = legacy_files::ReadLines(fileName, kLineLength);
    if (!lines)
    {
        legacy_output::Log("Can't open file %s", fileName);
        return;
    }
    // The fields keep their values from line to line: a line that holds
    // fewer fields repeats the previous line's, so a blank line repeats the
    // previous component and ends the reading.
    PackageFileFields fields;
    int added = 0;
    for (const std::string& line : *lines)
    {
        scan_package_file_line(line, fields);
        const PadInfo read = package_record_from_fields(fields);
        if (read.Name(PadInfo::kComponentName)[0] == '\0')
            continue;
        Record record;
        static_cast<PadInfo&>(record) = read;
        if (!table.Insert(record))
            return;
        if (++added == kMostRecordsPerFile)
        {
            legacy_output::Log("%s file %s: reading stopped after %d records", kind, fileName,
                               added);
            return;
        }
    }
}

template <class Record>
void SaveRecords(const PackageTable<Record>& table, const char* fileName, const char* failure)
{
    std::string text;
    for (const auto& slot : table.Slots())
        if (slot.state != PackageSlotState::Empty &&
            slot.record.Name(PadInfo::kComponentName)[0] != '\0')
            text += package_file_line(slot.record);
    if (!legacy_files::WriteAtomic(fileName, text))
        legacy_output::Log("%s (%s)", failure, fileName);
}

} // namespace

void PackageLibrary::LoadPadInfo(const char* fileName)
{
    padFileName_ = fileName;
    LoadRecords(pads_, fileName, "pad");
}

void PackageLibrary::LoadLeadInfo(const char* fileName)
{
    leadFileName_ = fileName;
    LoadRecords(leads_, fileName, "lead");
}

void PackageLibrary::SavePadInfo(const char* fileName)
{
    SaveRecords(pads_, fileName, "Can't open file to save pad info");
}

void PackageLibrary::SaveLeadInfo(const char* fileName)
{
    SaveRecords(leads_, fileName, "Can't open file to save Lead info");
}

int PackageLibrary::FileExists(const char* fileName) const
{
    if (!legacy_files::Exists(fileName))
        return 0;
    std::ifstream in(legacy_files::Native(fileName), std::ios::binary);
    return in.is_open() ? 1 : 0;
}
