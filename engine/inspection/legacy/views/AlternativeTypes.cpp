// Alternative device types.

#include "engine/inspection/legacy/views/AlternativeTypes.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/frame/legacy/config/DataFileNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace
{

// Indexed by failure mode. Entries 4 to 6 are unions of earlier ones, for example 0x1001 | 0xF =
// 0x100F. Bit 0x1 is in all eight, so an error with that bit set matches in any mode, while an
// error of 0 matches in none.
constexpr int kAltFailureMasks[8] = {0x1, 0x1001, 0xF, 0x401, 0x100F, 0x1401, 0x40F, 0xFFFF};
constexpr std::size_t kAltLineChars = 90;
constexpr const char* kDefaultAltFile = "data/alternative_types.dat";

// The caller must hold the table lock, and the index is good only while it does, since a reload
// rebuilds the records. The comparison is exact, and the first of duplicate primaries wins.
int AltRecordOf(const std::string& primary)
{
    const auto& records = alternative_types().records;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].names[0] == primary)
            return static_cast<int>(i);
    return -1;
}

// "lib/x.dat" gives "lib/x.alt". A dot counts as an extension only after the last slash, so
// "lib.v2/types" becomes "lib.v2/types.alt" rather than "lib.alt".
std::string AltFileFor(const std::string& library)
{
    if (library.empty() || library == kDefaultAltFile || library == "data/dizovid.dat")
        return kDefaultAltFile;
    const std::size_t dot = library.find_last_of('.');
    const std::size_t slash = library.find_last_of("/\\");
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? library.substr(0, dot)
                                 : library;
    return stem + ".alt";
}

} // namespace

std::string cut_alternative_type_name(const std::string& name)
{
    std::size_t end = 0;
    // The cast matters: isgraph is undefined for a negative char, which a byte above 127 can be.
    while (end < name.size() && std::isgraph(static_cast<unsigned char>(name[end])) != 0)
        ++end;
    return name.substr(0, std::min<std::size_t>(end, kAltNameChars));
}

// The mutex is recursive because the methods nest while holding it: ga_type loads, the load
// parses, and the parse marks the lighting flags, each taking the lock again. The table stays
// locked for as long as the returned object lives.
std::unique_lock<std::recursive_mutex> lock_alternative_types()
{
    static std::recursive_mutex lock;
    return std::unique_lock(lock);
}

// Returns a bare reference without locking, so take lock_alternative_types() first and keep it
// while using the reference.
AlternativeTypesState& alternative_types()
{
    static AlternativeTypesState state;
    return state;
}

int failure_mode_mask(int mode)
{
    // The clamp keeps the index inside the table: mode 9 uses entry 7 and mode -1 entry 0.
    return kAltFailureMasks[std::clamp(mode, 0, 7)];
}

std::string get_alternative_types_file_name()
{
    const auto held = lock_alternative_types();
    return alternative_types().fileName;
}

// Replaces the whole table. An 'a' line starts a record with its primary and alternatives, and an
// 'm' line then sets that record's modes by position.
int read_alternative_types_text(const std::string& text)
{
    const auto held = lock_alternative_types();
    AlternativeTypesState& s = alternative_types();
    s.records.clear();
    std::istringstream lines(text);
    std::string line;
    bool haveRecord = false; // the last 'a' line made a record
    while (std::getline(lines, line))
    {
        if (line.size() >= kAltLineChars)
            line.resize(kAltLineChars - 1);
        // The first character is the line's tag. The size test keeps substr(1) from throwing on an
        // empty line.
        std::istringstream words(line.size() > 1 ? line.substr(1) : std::string());
        if (line.starts_with('a'))
        {
            std::string primary;
            // A primary missing from the type library gets no record at all, whereas an unknown
            // alternative further down is merely skipped.
            if (!(words >> primary) || find_dev_type(primary.c_str()) < 0)
                continue;
            if (s.records.size() >= kMaxAltRecords)
            {
                SCAN_LOG("load_alternative_types", "no room for alternative record %s: dropped",
                         primary.c_str());
                continue;
            }
            AltTypeRecord r;
            r.names[0] = cut_alternative_type_name(primary);
            // Default mode until an 'm' line overrides it: 0 for names starting with 'd',
            // otherwise 7, whose mask is the widest.
            r.modes[0] = primary[0] == 'd' ? 0 : 7;
            std::string alternative;
            // count starts at 1 for the primary, so at most four alternatives fit. A skipped
            // unknown name does not use up a position.
            while (r.count < kAltNamesPerRecord && words >> alternative)
            {
                if (find_dev_type(alternative.c_str()) < 0)
                {
                    SCAN_LOG("load_alternative_types",
                             "alt: secondary type [%s] not found in database", alternative.c_str());
                    continue;
                }
                r.names[static_cast<std::size_t>(r.count)] = cut_alternative_type_name(alternative);
                r.modes[static_cast<std::size_t>(r.count)] = alternative[0] == 'd' ? 0 : 7;
                ++r.count;
            }
            s.records.push_back(r);
            haveRecord = true;
        }
        else if (line.starts_with('m') && haveRecord)
        {
            AltTypeRecord& r = s.records.back();
            for (int k = 0; k < kAltNamesPerRecord; ++k)
            {
                int mode = 0;
                // A short line, or a word that is not a number, leaves the remaining modes at
                // their defaults.
                if (!(words >> mode))
                    break;
                r.modes[static_cast<std::size_t>(k)] = std::clamp(mode, 0, 7);
            }
        }
    }
    // The flags are not kept in the file, so they are worked out afresh after each parse.
    mark_alternatives_with_lighting_flags();
    return static_cast<int>(s.records.size());
}

bool mark_alternatives_with_lighting_flags()
{
    const auto held = lock_alternative_types();
    bool any = false;
    for (AltTypeRecord& r : alternative_types().records)
    {
        // Cleared first, so that a repeated call drops a mark that no longer applies.
        r.lightingFlag = 0;
        for (int k = 0; k < r.count; ++k)
        {
            // A copy, because the lookup below is handed a writable pointer to the name.
            std::string name = r.names[static_cast<std::size_t>(k)];
            if (name.empty() || find_dev_type(name.c_str()) < 0)
                continue;
            int a = 0, b = 0, c = 0, d = 0, e = 0, flags = 0, flags2 = 0;
            if (get_dev_type_leads_rotated(name.data(), &a, &b, &c, &d, &e, &flags, &flags2) == 0 &&
                (flags != 0 || flags2 != 0))
                r.lightingFlag = 1;
        }
        any = any || r.lightingFlag != 0;
    }
    return any;
}

int load_alternative_types()
{
    const auto held = lock_alternative_types();
    AlternativeTypesState& s = alternative_types();
    // Emptied before anything is read, so a failed load leaves no records behind instead of the
    // previous library's.
    s.records.clear();
    s.fileName = AltFileFor(get_database_name());
    auto lines = legacy_files::ReadLines(s.fileName, 4096);
    if (!lines && s.fileName != kDefaultAltFile)
    {
        legacy_files::Append("log/alt_type_load.log", "Failed to Load " + s.fileName + " for DB " +
                                                          get_database_name() + "\n");
        // The fallback name is stored too, so a later save goes to the default file and not to the
        // one that failed to open.
        s.fileName = kDefaultAltFile;
        lines = legacy_files::ReadLines(s.fileName, 4096);
    }
    if (!lines)
    {
        SCAN_LOG("load_alternative_types", "Alternative Types File Not Found !");
        return -1;
    }
    SCAN_LOG("load_alternative_types", "Loading Alternative file %s", s.fileName.c_str());
    std::string text;
    for (const std::string& line : *lines)
        text += line + "\n";
    const int n = read_alternative_types_text(text);
    SCAN_LOG("load_alternative_types", "%d Alternatives found in %s", n, s.fileName.c_str());
    legacy_files::Append("log/alt_type_load.log", std::to_string(n) + " Alternatives loaded\n");
    return n;
}

// Names are padded to 12 columns and blank ones left out. All five modes are written whatever the
// count.
std::string alternative_types_text()
{
    const auto held = lock_alternative_types();
    std::string out;
    char field[64];
    for (const AltTypeRecord& r : alternative_types().records)
    {
        out += "a ";
        for (int k = 0; k < r.count; ++k)
            if (!r.names[static_cast<std::size_t>(k)].empty())
            {
                std::snprintf(field, sizeof field, "%12s ",
                              r.names[static_cast<std::size_t>(k)].c_str());
                out += field;
            }
        out += "\nm ";
        for (int mode : r.modes)
        {
            std::snprintf(field, sizeof field, "%12d ", mode);
            out += field;
        }
        out += "\n";
    }
    return out;
}

int save_alternative_types(int force)
{
    const auto held = lock_alternative_types();
    AlternativeTypesState& s = alternative_types();
    // An unforced save with no change returns 0 without touching the file. A forced save of an
    // empty table also returns 0, but does write it.
    if (force == 0 && !s.changed)
        return 0;
    if (!legacy_files::WriteAtomic(s.fileName, alternative_types_text()))
    {
        SCAN_LOG("save_alternative_types", "Alternative Types File Not Writable");
        return -1;
    }
    s.changed = false;
    const int n = static_cast<int>(s.records.size());
    SCAN_LOG("save_alternative_types", "%d Alternatives saved to %s", n, s.fileName.c_str());
    return n;
}

// Checks whether the entry at tryNumber may be used for this error. With mode 1 (mask 0x1001),
// error 0x1000 returns the try and its name, while error 0x2 returns -1.
int ga_type(const std::string& primary, std::string& out, int tryNumber, int error)
{
    const auto held = lock_alternative_types();
    AlternativeTypesState& s = alternative_types();
    if (s.loadNeeded)
    {
        load_alternative_types();
        // Cleared even when the load failed, so a missing file is not looked for again on each
        // retry.
        s.loadNeeded = false;
    }
    // Set before the checks, so whenever -1 is returned the caller still has the primary type in
    // out.
    out = primary;
    s.retries += 1;
    if (tryNumber < 0 || s.records.empty())
        return -1;
    const int index = AltRecordOf(primary);
    if (index < 0)
        return -1;
    const AltTypeRecord& r = s.records[static_cast<std::size_t>(index)];
    // Past the last alternative the choice wraps to the primary: with count 3, try 3 becomes 0.
    if (tryNumber >= r.count)
        tryNumber = 0;
    const int mask = failure_mode_mask(r.modes[static_cast<std::size_t>(tryNumber)]);
    if ((error & mask) == 0)
        return -1;
    const std::string& name = r.names[static_cast<std::size_t>(tryNumber)];
    SCAN_LOG("ga_type", "ga_type: pr= %12s, it= %d, Valid=%d, i=%d, [%s], Er= %x, Msk= %x",
             primary.c_str(), tryNumber, r.count, index, name.c_str(), error, mask);
    // A position blanked by delete_alternative cannot be offered as a type.
    if (name.empty() || std::isgraph(static_cast<unsigned char>(name[0])) == 0)
        return -1;
    out = cut_alternative_type_name(name);
    return tryNumber;
}

// Looks through primaries and alternatives alike. It does not load the table, so before the first
// load the answer is 0.
int tiat(const std::string& type)
{
    const auto held = lock_alternative_types();
    for (const AltTypeRecord& r : alternative_types().records)
        for (int k = 0; k < r.count; ++k)
            if (r.names[static_cast<std::size_t>(k)] == type)
                return 1;
    return 0;
}

int find_primary_alternative(const std::string& type)
{
    const auto held = lock_alternative_types();
    return AltRecordOf(type);
}

// 0 can mean either an unmarked record or no record. Only primaries are looked up, not
// alternatives.
int get_alternative_lighting_flag(const std::string& type)
{
    const auto held = lock_alternative_types();
    const int i = AltRecordOf(type);
    return i < 0 ? 0 : alternative_types().records[static_cast<std::size_t>(i)].lightingFlag;
}

// Names are first blanked in place, which keeps the indexes steady during the scan; saving and
// reloading then rebuilds the records without the blanks.
int delete_alternative(const std::string& type)
{
    const auto held = lock_alternative_types();
    AlternativeTypesState& s = alternative_types();
    int removed = 0;
    for (std::size_t i = 0; i < s.records.size(); ++i)
        for (int k = 0; k < s.records[i].count; ++k)
            if (s.records[i].names[static_cast<std::size_t>(k)] == type)
            {
                SCAN_LOG("delete_alternative", "alternative: deleted <%s> from [%s] at I=%zu J=%d",
                         type.c_str(), s.records[i].names[0].c_str(), i, k);
                s.records[i].names[static_cast<std::size_t>(k)].clear();
                ++removed;
            }
    if (removed == 0)
        return -1;
    // Forced, because blanking a name does not set the changed flag.
    save_alternative_types(1);
    // The reload follows at once, and load_alternative_types does not clear this flag itself; left
    // set, it would make ga_type load a second time.
    s.loadNeeded = false;
    load_alternative_types();
    return removed;
}

// The count covers each ga_type call, including those that found nothing to retry with. It is
// logged but not reset.
int close_alt_log()
{
    const auto held = lock_alternative_types();
    SCAN_LOG("close_alt_log", "retries = %d", alternative_types().retries);
    return 0;
}
