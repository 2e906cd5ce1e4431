/*
 * Loads two text files into two flat tables of fixed-size records, which are allocated once and
 * then kept. An entry with an empty part number counts as free, and the searches rely on that, so
 * each table is zeroed before it is filled. Alternates are stored by the index of their main
 * record, hence load_ocr_data has to run before load_ocr_alternates. Both loaders return -2 until
 * set_ocr_switch has been given 1 or more.
 */
#include "engine/board/legacy/model/OcrData.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

OcrRecord* ocr_main_table = nullptr;
OcrRecord* ocr_alternate_table = nullptr;

namespace
{

int ocrSwitch = 0;
std::vector<OcrRecord> mainStorage;
std::vector<OcrRecord> alternateStorage;

constexpr const char* kMainFile = "data/ocr/ocr_data.txt";
constexpr const char* kAlternateFile = "data/ocr/ocr_alter.txt";

void ClearTable(OcrRecord* table, int count)
{
    std::memset(static_cast<void*>(table), 0, sizeof(OcrRecord) * static_cast<std::size_t>(count));
}

// Any first character other than '2' gives kind 1, so lines starting with 'R' or 'A' get 1 too.
int KindOf(char first)
{
    return first == '2' ? 2 : 1;
}

} // namespace

void set_ocr_switch(int value)
{
    ocrSwitch = value;
}

int get_ocr_switch()
{
    return ocrSwitch;
}

// Tables that exist are kept on a repeated call. Each pointer is set after its assign has
// succeeded, so it stays null when memory runs out; the main table can then exist without the
// alternate one, and the result is still -1.
int allocate_ocr_tables()
{
    try
    {
        if (ocr_main_table == nullptr)
        {
            mainStorage.assign(kOcrMainRecords, OcrRecord{});
            ocr_main_table = mainStorage.data();
        }
        if (ocr_alternate_table == nullptr)
        {
            alternateStorage.assign(kOcrMainRecords * kOcrAlternatesPerMain, OcrRecord{});
            ocr_alternate_table = alternateStorage.data();
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    if (ocr_main_table == nullptr || ocr_alternate_table == nullptr)
    {
        legacy_output::Log("Error: Cannot Malloc data for the OCR storage");
        return -1;
    }
    return 0;
}

// A line needs at least a part number behind its first word. When that is missing the result is
// false, but the record has already been cleared.
bool parse_ocr_record(const char* line, OcrRecord* record)
{
    if (line == nullptr || record == nullptr)
        return false;
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    char partNumber[128] = {};
    char text[3][52] = {};
    int v[8] = {};
    // The widths 127 and 51 leave room for the terminator in the buffers. Scanning stops at the
    // first field that does not match, so that field and those behind it stay zero or empty.
    const int n =
        std::sscanf(line, "%*s %127s %d %d %d %d %d %d %d %d %51s %51s %51s", partNumber, &v[0],
                    &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], text[0], text[1], text[2]);
    if (n < 1)
        return false;
    legacy_text::Copy(record->part_number, partNumber);
    for (int k = 0; k < 8; ++k)
        record->values[k] = v[k];
    // A lone dot holds the place of an empty text, which %s could not read: "X . Y" gives X, an
    // empty text and Y.
    for (int k = 0; k < 3; ++k)
        legacy_text::Copy(record->text[k], std::strcmp(text[k], ".") == 0 ? "" : text[k]);
    record->kind = KindOf(line[0]);
    return true;
}

// The scan ends at the first free entry, so an empty part number finds nothing.
int find_ocr_record(const char* partNumber)
{
    if (ocr_main_table == nullptr || partNumber == nullptr)
        return -1;
    for (int i = 0; i < kOcrMainRecords && ocr_main_table[i].part_number[0] != '\0'; ++i)
        if (std::strncmp(ocr_main_table[i].part_number, partNumber,
                         sizeof ocr_main_table[i].part_number) == 0)
            return i;
    return -1;
}

// The result is a slot from 0 to 20 within the main record's own block, not a table index: main
// record 3 owns entries 63 to 83, so its slot 2 is entry 65. A full block and an unusable main
// index both give -1.
int first_free_alternate(int mainIndex)
{
    if (ocr_main_table == nullptr || ocr_alternate_table == nullptr || mainIndex < 0 ||
        mainIndex >= kOcrMainRecords || ocr_main_table[mainIndex].part_number[0] == '\0')
        return -1;
    for (int k = 0; k < kOcrAlternatesPerMain; ++k)
        if (ocr_alternate_table[mainIndex * kOcrAlternatesPerMain + k].part_number[0] == '\0')
            return k;
    return -1;
}

int load_ocr_data()
{
    if (ocrSwitch < 1)
        return -2;
    allocate_ocr_tables();
    if (ocr_main_table == nullptr)
        return -1;
    const auto lines = legacy_files::ReadLines(kMainFile, 300);
    // Without lines the table keeps its earlier contents, because it is cleared only after this
    // check.
    if (!lines.has_value())
        return 0;
    ClearTable(ocr_main_table, kOcrMainRecords);
    int read = 0;
    for (const std::string& line : *lines)
    {
        if (line.empty() || (line[0] != '1' && line[0] != '2' && line[0] != 'R'))
            continue;
        OcrRecord record;
        if (read >= kOcrMainRecords || !parse_ocr_record(line.c_str(), &record))
            continue;
        const int position = read++;
        const int existing = find_ocr_record(record.part_number);
        ocr_main_table[existing >= 0 ? existing : position] = record;
    }
    legacy_output::Log("OCR Loaded %d records from <%s>", read, kMainFile);
    return read;
}

int load_ocr_alternates()
{
    if (ocrSwitch < 1)
        return -2;
    allocate_ocr_tables();
    if (ocr_alternate_table == nullptr)
        return -1;
    const auto lines = legacy_files::ReadLines(kAlternateFile, 300);
    if (!lines.has_value())
        return 0;
    ClearTable(ocr_alternate_table, kOcrMainRecords * kOcrAlternatesPerMain);
    int stored = 0;
    for (const std::string& line : *lines)
    {
        if (line.empty() || (line[0] != '1' && line[0] != '2' && line[0] != 'A'))
            continue;
        OcrRecord record;
        if (!parse_ocr_record(line.c_str(), &record))
            continue;
        // An alternate is dropped when its part number has no main record or when all 21 slots are
        // taken; the log line does not tell which.
        const int mainIndex = find_ocr_record(record.part_number);
        const int free = mainIndex >= 0 ? first_free_alternate(mainIndex) : -1;
        if (free < 0)
        {
            legacy_output::Log("OCR dropped record <%s> when loading alternates",
                               record.part_number);
            continue;
        }
        ocr_alternate_table[mainIndex * kOcrAlternatesPerMain + free] = record;
        ++stored;
    }
    legacy_output::Log("OCR Loaded %d records from <%s>", stored, kAlternateFile);
    return stored;
}
