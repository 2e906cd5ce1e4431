/*
 * Corrects the measured offsets of a component by the offsets kept for its type. One static table
 * holds the records, their means and the statistics; the public functions take its mutex, and the
 * helpers that are given the table expect it to be held. A correction loads the table if that is
 * still due, then falls back from the exact record to the first one of the same letter and last to
 * the means. A load reads the file, forms the means and may add records for the board's types. The
 * report writes the statistics out before it clears them and loads again.
 */
#include "engine/inspection/legacy/offsets/TypeOffsets.h"

#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"
#include "engine/inspection/legacy/offsets/TypeOffsetsText.h"

#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/frame/log/Console.h"
#include "platform/paths/Files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace
{

constexpr const char* kTypeOffsetsFile = "data/type_offsets.txt";
constexpr const char* kDodgyAlgorithmsFile = "dodgy_algs.txt";
constexpr const char* kOverallComparisonFile = "res/overall_cmp.csv";
constexpr int kTypeRingSlots = 32;
constexpr std::size_t kTypeRingNameChars = 31; // 32-byte slots
constexpr int kMaxRowsWalked = 10000;
constexpr int kNoDistanceYet = 9999999;

// The names of the types corrected in one way: slot count mod 32, the count
// keeps growing.
struct TypeRing
{
    std::array<std::string, kTypeRingSlots> names;
    int count = 0;

    void Add(const std::string& name)
    {
        // The 33rd name arrives with count 32, and 32 % 32 = 0 puts it over the oldest one. A type
        // is added at each correction, so the same name can fill several slots.
        names[static_cast<std::size_t>(count % kTypeRingSlots)] =
            name.substr(0, kTypeRingNameChars);
        count += 1;
    }
    // Until the ring has filled, the slots from count on are still empty and must not be shown.
    int Shown() const { return count < kTypeRingSlots ? count : kTypeRingSlots; }
};

struct TypeOffsetTable
{
    std::mutex mutex;
    std::vector<TypeOffsetRecord> records; // max_offset_type = records.size()
    // Counts the 'T' lines of the file; records made by TypeOffsetsExtend are not added to it.
    int extendedRecords = 0;
    // True while a load is due. Setting it again is how the report forces a reload.
    bool virgin = true;
    int wantExtended = 1;
    int meanX0 = 0, meanY0 = 0, meanX90 = 0, meanY90 = 0;
    // hiPrec counts corrections by an exact record, corrected those by the first letter, and
    // missed those by the means.
    int hiPrec = 0;
    int corrected = 0;
    int missed = 0;
    TypeRing firstLetter;
    TypeRing missedTypes;
};

TypeOffsetTable& TypeOffsetsState()
{
    static TypeOffsetTable table;
    return table;
}

std::string TypeOffsetsFileText(const char* path, bool* opened)
{
    // Binary mode leaves a carriage return at the line ends, which the text reader removes. The
    // opened flag tells a file that cannot be opened from an empty one.
    std::ifstream in(path, std::ios::binary);
    *opened = static_cast<bool>(in);
    std::ostringstream text;
    if (*opened)
        text << in.rdbuf();
    return text.str();
}

// Integer means of the records whose pair is not (0, 0), per orientation
// group; a group without such records keeps its mean.
void TypeOffsetsGroupMeans(TypeOffsetTable& t)
{
    long long sx0 = 0, sy0 = 0, sx90 = 0, sy90 = 0;
    long long n0 = 0, n90 = 0;
    for (const TypeOffsetRecord& r : t.records)
    {
        if (r.x0 != 0 || r.y0 != 0)
        {
            sx0 += r.x0;
            sy0 += r.y0;
            n0 += 1;
        }
        if (r.x90 != 0 || r.y90 != 0)
        {
            sx90 += r.x90;
            sy90 += r.y90;
            n90 += 1;
        }
    }
    if (n0 > 0)
    {
        // The division cuts toward zero: offsets 3 and 4 give 7 / 2 = 3, and -3 and -4 give -3.
        t.meanX0 = static_cast<int>(sx0 / n0);
        t.meanY0 = static_cast<int>(sy0 / n0);
    }
    if (n90 > 0)
    {
        t.meanX90 = static_cast<int>(sx90 / n90);
        t.meanY90 = static_cast<int>(sy90 / n90);
    }
}

int TypeOffsetsExtend(TypeOffsetTable& t);

void TypeOffsetsLoad(TypeOffsetTable& t)
{
    SCAN_LOG("check_and_load_x_y_offsets", "virgin = %d, want_extended= %d", t.virgin ? 1 : 0,
             t.wantExtended);
    if (!t.virgin)
        return;
    SCAN_LOG("check_and_load_x_y_offsets", "load_x_y_offsets - open attempt for %s",
             kTypeOffsetsFile);
    // Cleared before the file is opened, so a file that cannot be read is not tried again at every
    // correction. Only a reload or a reset makes another attempt.
    t.virgin = false;
    t.records.clear();
    t.extendedRecords = 0;
    t.meanX0 = t.meanY0 = t.meanX90 = t.meanY90 = 0;
    bool opened = false;
    const std::string text = TypeOffsetsFileText(kTypeOffsetsFile, &opened);
    if (opened)
    {
        SCAN_LOG("check_and_load_x_y_offsets", "file open");
        TypeOffsetsRead read = read_type_offsets_text(text);
        for (const std::string& refusal : read.refusals)
            SCAN_LOG("check_and_load_x_y_offsets", "%s %s refused", kTypeOffsetsFile,
                     refusal.c_str());
        t.records = std::move(read.records);
        t.extendedRecords = read.extendedRecords;
        // Without an 'e' line the earlier value stays, also across a reload.
        if (read.wantExtended)
            t.wantExtended = *read.wantExtended;
        // The means are formed before the table is extended, so the copied records do not add
        // weight to them.
        TypeOffsetsGroupMeans(t);
        SCAN_LOG("check_and_load_x_y_offsets", "local_offsets: %d loaded",
                 static_cast<int>(t.records.size()));
        ConsolePrintf("%d Offsets loaded from %s\n", static_cast<int>(t.records.size()),
                      kTypeOffsetsFile);
    }
    // Tested after the file has been read, so its 'e' line already decides this load.
    if (t.wantExtended != 0)
        TypeOffsetsExtend(t);
    SCAN_LOG("check_and_load_x_y_offsets", "max_offset_type = %d, offset_file = %s",
             static_cast<int>(t.records.size()), kTypeOffsetsFile);
}

bool TypeOffsetsHasRecord(const TypeOffsetTable& t, const std::string& name)
{
    for (const TypeOffsetRecord& r : t.records)
        if (r.name == name)
            return true;
    return false;
}

int TypeOffsetsExtend(TypeOffsetTable& t)
{
    // New records are copied from existing ones, so an empty table has nothing to extend from.
    if (t.records.empty())
        return -1;
    // Only the records present at the start serve as patterns. One added in this walk is never
    // copied again, so the result for a type does not depend on the order of the rows.
    const std::size_t loaded = t.records.size();
    for (TypeOffsetRecord& r : t.records)
        get_dev_type_body_and_sides(r.name.c_str(), &r.bodyX, &r.bodyY, &r.sideCode);
    int created = 0;
    int failures = 0;
    int walked = 0;
    std::string type;
    reset_row_iterator(0);
    while (walked < kMaxRowsWalked && next_row_type(&type) >= 0)
    {
        // Skipped rows count too, so the limit holds for the rows walked and not for the records
        // created.
        walked += 1;
        // The record lookup also stops a second row of a type that an earlier row has just added.
        // A type without a pattern gets no record, so each of its rows counts as a failure.
        if (type.empty() || type[0] == 'n' || type[0] == 'd' || type[0] == 'm' ||
            TypeOffsetsHasRecord(t, type))
            continue;
        int bodyX = 0, bodyY = 0, sides = 0;
        get_dev_type_body_and_sides(type.c_str(), &bodyX, &bodyY, &sides);
        long long best = kNoDistanceYet;
        const TypeOffsetRecord* nearest = nullptr;
        for (std::size_t i = 0; i < loaded; ++i)
        {
            const TypeOffsetRecord& r = t.records[i];
            if (r.name.empty() || r.name[0] != type[0] || r.sideCode != sides)
                continue;
            // The distance is the sum of the two body differences. A body of 100 by 50 is 10 from
            // a record of 90 by 50 and 20 from one of 110 by 60, so the first is taken.
            const long long distance = std::llabs(static_cast<long long>(bodyX) - r.bodyX) +
                                       std::llabs(static_cast<long long>(bodyY) - r.bodyY);
            // The strict comparison keeps the earlier record when two are equally near.
            if (distance < best)
            {
                best = distance;
                nearest = &r;
            }
        }
        if (nearest == nullptr)
        {
            failures += 1;
            continue;
        }
        // Copied before the push_back below, which may move the records and leave nearest
        // dangling. The copy keeps the offsets of the pattern; name, body and sides are replaced
        // by the type's own.
        TypeOffsetRecord added = *nearest;
        added.name = type.substr(0, kTypeOffsetNameChars);
        added.bodyX = bodyX;
        added.bodyY = bodyY;
        added.sideCode = sides;
        t.records.push_back(std::move(added));
        created += 1;
    }
    SCAN_LOG("create_type_offsets",
             "type_ofs created %d component type offset records from %d types, %d failures",
             created, walked, failures);
    ConsolePrintf("type_ofs: created %d component types from %d types, %d failures\n", created,
                  walked, failures);
    return walked;
}

void TypeOffsetsWriteRing(const TypeRing& ring, std::string& file)
{
    for (int i = 0; i < ring.Shown(); ++i)
    {
        // The width of 19 pads short names but does not cut long ones. A name has at most 31
        // characters, so the slot holds it with its blank.
        char slot[64];
        std::snprintf(slot, sizeof slot, "%19s ", ring.names[static_cast<std::size_t>(i)].c_str());
        ConsolePrintf("%s", slot);
        file += slot;
    }
}

} // namespace

void check_and_load_x_y_offsets()
{
    TypeOffsetTable& t = TypeOffsetsState();
    std::lock_guard lock(t.mutex);
    TypeOffsetsLoad(t);
}

int create_type_offsets()
{
    TypeOffsetTable& t = TypeOffsetsState();
    std::lock_guard lock(t.mutex);
    // Calls the helper directly because the mutex is already held and cannot be locked twice by
    // one thread. The table is not loaded first, so before any load the answer is -1.
    return TypeOffsetsExtend(t);
}

int correct_results_for_offsets(const std::string& type, int ori, AlgResults& results)
{
    TypeOffsetTable& t = TypeOffsetsState();
    std::lock_guard lock(t.mutex);
    SCAN_LOG("correct_results_for_offsets",
             "ori = %d, type = %s, max_offset_type = %d, hi_prec = %d, corrected = %d", ori,
             type.c_str(), static_cast<int>(t.records.size()), t.hiPrec, t.corrected);
    // Loading comes before the letter test, so even a type that is not corrected triggers the
    // first load. The log line above still shows the count from before it.
    TypeOffsetsLoad(t);
    const char letter = type.empty() ? '\0' : type[0];
    if (letter == 'n' || letter == 'd')
    {
        SCAN_LOG("correct_results_for_offsets", "returning -1");
        return -1;
    }
    // Without records the means are 0 as well, so the call answers -1 instead of counting a miss.
    if (t.records.empty())
    {
        SCAN_LOG("correct_results_for_offsets", "max_offset_type <= 0, returning -1");
        return -1;
    }
    const TypeOffsetRecord* record = nullptr;
    // The loop ends at the first exact match; a set record also keeps the letter search below from
    // running.
    for (std::size_t i = 0; i < t.records.size() && record == nullptr; ++i)
        if (t.records[i].name == type)
        {
            record = &t.records[i];
            t.hiPrec += 1;
            SCAN_LOG("correct_results_for_offsets", "i = %d", static_cast<int>(i));
        }
    // File records come before added ones, so the order of the file decides which record stands
    // for a letter.
    for (std::size_t i = 0; i < t.records.size() && record == nullptr; ++i)
        if (!t.records[i].name.empty() && t.records[i].name[0] == letter)
        {
            record = &t.records[i];
            t.firstLetter.Add(type);
            t.corrected += 1;
            SCAN_LOG("correct_results_for_offsets", "i = %d, corrected = %d", static_cast<int>(i),
                     t.corrected);
        }
    // Orientations 0 and 180 use the first pair of offsets. Others use the second, for example
    // 270, where 270 % 180 leaves 90.
    const bool level = ori % 180 == 0;
    int dx = 0;
    int dy = 0;
    if (record != nullptr)
    {
        dx = level ? record->x0 : record->x90;
        dy = level ? record->y0 : record->y90;
    }
    else
    {
        // The means come only from records with a pair other than (0, 0); a group without any has
        // means of 0 and changes nothing.
        dx = level ? t.meanX0 : t.meanX90;
        dy = level ? t.meanY0 : t.meanY90;
        t.missedTypes.Add(type);
        t.missed += 1;
    }
    // Measured values and file offsets are both bounded well inside an int;
    // the sum is held to the int range all the same.
    const auto add = [](int& value, int offset)
    {
        const long long sum = static_cast<long long>(value) + offset;
        value = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
    };
    // Both ends get the same dx, so the part is shifted while the difference between its ends
    // stays, unless a sum reaches the int limit.
    add(results[kResultEndOffset1], dx);
    add(results[kResultEndOffset2], dx);
    add(results[kResultAcrossOffset], dy);
    return 0;
}

int get_number_of_type_offsets()
{
    TypeOffsetTable& t = TypeOffsetsState();
    std::lock_guard lock(t.mutex);
    // Does not load the table, so the count is also 0 before the first load.
    return static_cast<int>(t.records.size());
}

void reload_type_offsets_report()
{
    TypeOffsetTable& t = TypeOffsetsState();
    // Held through the file writes and the reload, so a correction on another thread waits and
    // does not see a half-filled table.
    std::lock_guard lock(t.mutex);
    ConsolePrintf("Clearing and reloading Type Offsets\n");
    ConsolePrintf("Max Offset = %d, for %s\n", static_cast<int>(t.records.size()),
                  kTypeOffsetsFile);
    ConsolePrintf("Hi res Corrected = %d, group corrected = %d, %d missed\n", t.hiPrec, t.corrected,
                  t.missed);
    // The types are listed and the file is written only after at least one first-letter
    // correction; misses alone show up just in the counts above.
    if (t.corrected > 0)
    {
        std::string file;
        ConsolePrintf("Low res types\n\n");
        TypeOffsetsWriteRing(t.firstLetter, file);
        if (t.missed > 0)
        {
            ConsolePrintf("\nMissed types\n\n");
            file += "\nMissed types\n\n";
            TypeOffsetsWriteRing(t.missedTypes, file);
        }
        std::error_code error;
        if (kyv::files::WriteFileAtomic(kDodgyAlgorithmsFile, file, error))
            ConsolePrintf("\nWritten to dodgy_algs.txt\n");
        else
            SCAN_LOG("reload_type_offsets_report", "%s not written: %s", kDodgyAlgorithmsFile,
                     error.message().c_str());
    }
    // The statistics are cleared only now, after they have been printed. The flag must be set
    // before TypeOffsetsLoad, which otherwise returns at once.
    t.virgin = true;
    t.hiPrec = t.corrected = t.missed = 0;
    t.firstLetter = TypeRing{};
    t.missedTypes = TypeRing{};
    TypeOffsetsLoad(t);
    char line[96];
    std::snprintf(line, sizeof line, "\n! Type Offsets are now %d, %d extended\n",
                  static_cast<int>(t.records.size()), t.extendedRecords);
    ConsolePrintf("%s", line);
    // Append mode keeps the lines of earlier reloads.
    if (std::FILE* csv = std::fopen(kOverallComparisonFile, "a"))
    {
        std::fputs(line, csv);
        std::fclose(csv);
    }
    else
        SCAN_LOG("reload_type_offsets_report", "%s cannot be appended to", kOverallComparisonFile);
}

void reset_type_offsets()
{
    TypeOffsetTable& t = TypeOffsetsState();
    std::lock_guard lock(t.mutex);
    t.records.clear();
    t.extendedRecords = 0;
    t.virgin = true;
    // Put back as well, because an 'e' line may have changed it and a load without one would keep
    // that value.
    t.wantExtended = 1;
    t.meanX0 = t.meanY0 = t.meanX90 = t.meanY90 = 0;
    t.hiPrec = t.corrected = t.missed = 0;
    t.firstLetter = TypeRing{};
    t.missedTypes = TypeRing{};
}
