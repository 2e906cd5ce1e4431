/*
 * Looks up component types by name and part numbers by hash, moves the current type (cur_dev_addr
 * with cur_dev_type_name), and loads the library file behind both. Name look-ups try the last type
 * found, then a map built from dev_types on demand, so code that renames or adds types must report
 * it through the two note_ functions. Start-up runs from load_comp_data through load_library and
 * load_board_database to load_library_file, which skips a path equal to database_name. Look-ups
 * report failure with negative values, mostly kLibraryNotFound.
 */
#include "engine/board/legacy/library/LibraryLookup.h"

#include "engine/board/legacy/editor/EditorLog.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/SpecialDevices.h"
#include "engine/board/legacy/library/TypeNameFile.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/model/OcrData.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "platform/paths/Paths.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

using legacy_text::View;

namespace
{

// Errors since the last reset; it decides whether an error still waits for a key. errorPauses
// counts the waits and is not reset with it.
int errorCount = 0;
int errorPauses = 0;

// The last type found by name.
int cachedIndex = -1;
std::string cachedName;
TypeLookupCounts counts;

// Fast name lookup: each name's lowest index, as a front-to-back scan finds
// it. Rebuilt whenever names changed (note_type_names_changed) or the table
// grew or shrank.
struct NameHash
{
    using is_transparent = void;
    // With is_transparent, the map can be searched by string_view without building a std::string
    // for each look-up.
    std::size_t operator()(std::string_view text) const
    {
        return std::hash<std::string_view>{}(text);
    }
};

struct NameLookup
{
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> firstIndex;
    bool dirty = true;
    // Size and address of the table at the last build. A difference from n_dev_types or dev_types
    // makes the stored indices unusable.
    int builtCount = -1;
    const DeviceTypeRecord* builtTable = nullptr;

    void Rebuild()
    {
        firstIndex.clear();
        // Twice the present count leaves room for types that note_type_added appends later.
        firstIndex.reserve(static_cast<std::size_t>(n_dev_types) * 2);
        // emplace keeps an existing key, so a name at indices 3 and 7 stays mapped to 3. Deleted
        // slots have an empty name and are left out.
        for (int i = 0; i < n_dev_types; ++i)
            if (dev_types[i].name[0] != '\0')
                firstIndex.emplace(std::string(View(dev_types[i].name)), i);
        dirty = false;
        builtCount = n_dev_types;
        builtTable = dev_types;
    }

    // Returns the index or -1. A hit is checked against the record, but a miss is taken as it
    // stands, so a new name has to be reported before it can be found.
    int Find(std::string_view name)
    {
        if (dev_types == nullptr)
            return -1;
        // Once this has passed, stored indices lie inside the table and can be used on dev_types
        // below.
        if (dirty || builtCount != n_dev_types || builtTable != dev_types)
            Rebuild();
        auto it = firstIndex.find(name);
        if (it == firstIndex.end())
            return -1;
        if (View(dev_types[it->second].name) != name)
        {
            // A name was changed behind the library's back: start again.
            Rebuild();
            // Rebuild cleared the map, so the old iterator is invalid and the search has to be
            // repeated.
            it = firstIndex.find(name);
            if (it == firstIndex.end())
                return -1;
        }
        return it->second;
    }
};
NameLookup nameLookup;

// Indexed by LIBERR_ code: the order must follow the codes from 0 to LIBERR_NO_MEMORY, and a new
// code needs its text at the same position.
const char* const kErrorFormats[] = {
    "%s Memory ALLOCATION Error",
    "Error Cannot READ File (%s)",
    "Error Cannot WRITE File (%s)",
    "Error Cannot APPEND to File (%s)",
    "INSUFFICIENT LIBRARY INFO. for Device",
    "HASH Table Component Duplicates (%s)",
    "HASH Table FULL (%s) %d Iterations",
    "Device Type (%s) NOT found in Library",
    "No Memory Left for (%s)",
};

// An already loaded path also counts as success, since load_library_file returns 1 for it.
bool TryLoad(const std::string& path)
{
    return load_library_file(path) > 0;
}

} // namespace

void note_type_names_changed()
{
    // The rebuild waits for the next Find, so a run of renames costs one rebuild.
    nameLookup.dirty = true;
    // The name found last may now stand at another index too (a reloaded
    // library with the name twice): the next look-up finds its first again.
    cachedName.clear();
}

// Call after the name is stored and n_dev_types raised. With 120 types mapped, a new one at index
// 120 and a count of 121 extends the map; anything else leaves it to a full rebuild.
void note_type_added(int index)
{
    NameLookup& l = nameLookup;
    if (!l.dirty && l.builtTable == dev_types && l.builtCount == index && index + 1 == n_dev_types)
    {
        l.firstIndex.emplace(std::string(View(dev_types[index].name)), index);
        l.builtCount = n_dev_types;
    }
    else
    {
        l.dirty = true;
    }
}

// Shows and logs the message, then returns kLibraryNotFound whatever the code, so callers can
// return the call directly.
int library_error(int code, const char* text, int extra)
{
    if (text == nullptr)
        text = "";
    std::string message;
    if (code >= 0 && code <= LIBERR_NO_MEMORY)
    {
        // This text takes two values and LIBERR_INSUFFICIENT takes none, so neither can go through
        // the one-argument format below.
        if (code == LIBERR_HASH_FULL)
        {
            legacy_output::Console(" Exceeding Memory Allocation Limit !\n");
            message = legacy_text::Format("HASH Table FULL (%s) %d Iterations", text, extra);
        }
        else if (code == LIBERR_INSUFFICIENT)
        {
            message = kErrorFormats[code];
        }
        else
        {
            message = legacy_text::Format(kErrorFormats[code], text);
        }
    }
    else
    {
        message = legacy_text::Format("Library error %d (%s)", code, text);
    }
    legacy_output::Console("\n  %s !\n", message.c_str());
    legacy_output::Log("%s", message.c_str());
    ++errorCount;
    // The count is already raised, so the tenth error still waits and the eleventh does not.
    // Duplicates don't wait but do use up the ten.
    if (errorCount <= 10 && code != LIBERR_DUPLICATE)
    {
        ++errorPauses;
        older_console().WaitKey();
    }
    return kLibraryNotFound;
}

int n0000_conversion_count = 0;

void reset_library_error_counts()
{
    // Allows another ten errors to wait for a key; errorPauses keeps its total.
    errorCount = 0;
    n0000_conversion_count = 0;
}

int library_error_pause_count()
{
    return errorPauses;
}

// ---------------------------------------------------------------- lookup

int find_dev_type(const char* name)
{
    // Null asks for the type found last, or -1 before the first success.
    if (name == nullptr)
        return cachedIndex;
    ++counts.lookups;
    // The length limit keeps a name without a terminator from being read past the size of a
    // record's name field. The match is exact, including case.
    const std::string_view wanted(name, ::strnlen(name, kTypeNameLength));
    // The record's own name is compared too, because the slot may have been renamed or reloaded
    // since.
    if (dev_types != nullptr && cachedIndex >= 0 && cachedIndex < n_dev_types &&
        wanted == cachedName && View(dev_types[cachedIndex].name) == wanted)
        return cachedIndex;
    // A hit at index 41 adds 42 comparisons; a miss among 500 types adds 500.
    const int index = nameLookup.Find(wanted);
    // Counted as the front-to-back scan would have compared.
    counts.comparisons += index >= 0 ? index + 1 : std::max(n_dev_types, 0);
    // A miss leaves the last found type in place for later null calls.
    if (index < 0)
        return kLibraryNotFound;
    cachedIndex = index;
    cachedName.assign(wanted);
    return index;
}

// Uses the same map but leaves the last found type and the counts alone, so asking here does not
// change what find_dev_type(nullptr) returns.
int find_type_index_exact(const char* name)
{
    if (name == nullptr)
        return kLibraryNotFound;
    const int index = nameLookup.Find(std::string_view(name, ::strnlen(name, kTypeNameLength)));
    return index >= 0 ? index : kLibraryNotFound;
}

TypeLookupCounts type_lookup_counts()
{
    return counts;
}

// Moves index and name together. An unknown name is reported as a library error and leaves the
// current type unchanged; null selects the type found last.
int select_type(const char* name)
{
    const int index = find_dev_type(name);
    if (index < 0)
    {
        library_error(LIBERR_TYPE_NOT_FOUND, name);
        return kLibraryNotFound;
    }
    cur_dev_addr = index;
    legacy_text::Copy(cur_dev_type_name, View(dev_types[index].name));
    return index;
}

// Besides selecting the type, copies its limits into cur_dev_limits, the working values for this
// component. Returns 1, not the index.
int select_dev_type(const char* type, const char* component)
{
    const int index = select_type(type);
    if (index < 0)
        return kLibraryNotFound;
    const int* p = dev_types[index].params;
    cur_dev_limits.presence = p[dev_param::kPresence];
    cur_dev_limits.vertical = p[dev_param::kVertical];
    cur_dev_limits.horizontal = p[dev_param::kHorizontal];
    cur_dev_limits.skew = p[dev_param::kSkew];
    cur_dev_limits.param16 = p[dev_param::kLeadValue];
    legacy_text::Copy(cur_dev_comp_name, component != nullptr ? component : "");
    // Comes last, after the limits and component name have been set from the type. Types whose
    // name begins with "n" skip it.
    if (dev_types[index].name[0] != 'n' && component != nullptr)
        apply_special_device(component);
    return 1;
}

// Moves the index alone: cur_dev_type_name keeps its old text, and resync_current_type goes by
// that text.
int set_cur_dev_addr_by_name(const char* name)
{
    const int index = find_dev_type(name);
    if (index >= 0)
        cur_dev_addr = index;
    return index;
}

// Lowers the case in the caller's own buffer, which must be writable. The index does not move.
void set_cur_dev_type_name(char* name)
{
    if (name == nullptr)
        return;
    legacy_text::LowerInPlace(name);
    legacy_text::Copy(cur_dev_type_name, name);
}

const char* GetCurDevType()
{
    return cur_dev_type_name;
}

void resync_current_type()
{
    if (dev_types == nullptr)
        return;
    // The name decides and the index is corrected to it. If no type has the name, the index stays
    // as it was.
    const std::string_view wanted = View(cur_dev_type_name);
    if (cur_dev_addr >= 0 && cur_dev_addr < n_dev_types &&
        View(dev_types[cur_dev_addr].name) == wanted)
        return;
    legacy_output::Console("database missmatch type=%s addr=%i", cur_dev_type_name, cur_dev_addr);
    for (int i = 0; i < n_dev_types; ++i)
    {
        if (View(dev_types[i].name) == wanted)
        {
            cachedIndex = i;
            cachedName = std::string(wanted);
            cur_dev_addr = i;
        }
    }
}

// ---------------------------------------------------------------- part numbers

unsigned int part_number_hash(const char* name)
{
    // Zero padding to 80 bytes gives 20 whole words for any length. Longer names hash by their
    // first 80 characters, and null hashes to 0.
    unsigned char bytes[80] = {};
    if (name != nullptr)
        std::memcpy(bytes, name, ::strnlen(name, sizeof bytes));
    std::uint32_t h = 0;
    for (std::uint32_t k = 0; k < 20; ++k)
    {
        // Built byte by byte, lowest first, so the hash does not depend on the machine's byte
        // order.
        const std::uint32_t w = static_cast<std::uint32_t>(bytes[4 * k]) |
                                static_cast<std::uint32_t>(bytes[4 * k + 1]) << 8 |
                                static_cast<std::uint32_t>(bytes[4 * k + 2]) << 16 |
                                static_cast<std::uint32_t>(bytes[4 * k + 3]) << 24;
        if (w == 0)
            break;
        // Weights run 1, 3, 5 and so on, and the sum wraps at 32 bits. "AB" is the single word
        // 0x4241, so the hash is 16961 and the slot 16961 % 8003 = 955.
        h += (2 * k + 1) * w;
    }
    return h;
}

int find_part_number(const char* name, int mode)
{
    // Mode 0 looks for a free slot for a new name and treats an existing one as a duplicate; other
    // modes look for the existing entry. The name must already be in upper case, as stored.
    if (name == nullptr || part_number_table == nullptr)
        return kLibraryNotFound;
    unsigned int slot = part_number_hash(name) % kPartNumberSlots;
    for (unsigned int n = 1; n <= 99; ++n)
    {
        const PartNumberEntry& e = part_number_table[slot];
        // An empty entry ends the search. A deleted one keeps a character so that names placed
        // beyond it can still be reached.
        if (e.name[0] == '\0')
            return mode == 0 ? static_cast<int>(slot) : kLibraryNotFound;
        if (std::strncmp(e.name, name, kPartNumberLength) == 0)
        {
            if (mode == 0)
                return library_error(LIBERR_DUPLICATE, name);
            return static_cast<int>(slot);
        }
        // The step grows with n: from slot 100 the search goes to 102, 108 and 120. Changing it
        // would lose entries placed with the old steps.
        slot = (slot + n * (n + 1)) % kPartNumberSlots;
    }
    return library_error(LIBERR_HASH_FULL, "Part Number", 99);
}

std::string type_of_part_number(const char* name)
{
    if (name == nullptr)
        return "n0000";
    // Entries are stored in upper case with room for 127 characters and the terminator, so the key
    // is brought to that form.
    const std::string key =
        legacy_text::Upper(std::string_view(name, ::strnlen(name, kPartNumberLength - 1)));
    const int slot = find_part_number(key.c_str(), 1);
    if (slot < 0)
        return "n0000";
    const int type = part_number_table[slot].type_index;
    // Catches kPartNumberNoType and kPartNumberWaiting, both negative, as well as an index past
    // the table.
    if (type < 0 || type >= n_dev_types)
        return "n0000";
    return std::string(View(dev_types[type].name));
}

int select_type_by_part_number(const char* name)
{
    if (name == nullptr)
        return kLibraryNotFound;
    // The view file name goes into the key as well, so the same part number can depend on the
    // current view.
    const std::optional<std::string> key = cad_link().MakePartKey(name, view_file_name);
    if (!key.has_value())
        return kLibraryNotFound;
    const int slot = find_part_number(key->c_str(), 1);
    if (slot < 0)
        return kLibraryNotFound;
    const int type = part_number_table[slot].type_index;
    if (type < 0 || type >= n_dev_types)
        return kLibraryNotFound;
    // Returns the part-number slot, not the type index. cur_dev_limits is not refreshed here,
    // unlike in select_dev_type.
    cur_dev_addr = type;
    legacy_text::Copy(cur_dev_type_name, View(dev_types[type].name));
    return slot;
}

// ---------------------------------------------------------------- database names

std::string get_database_name()
{
    return database_name;
}

int get_database_info(std::string* name)
{
    if (name != nullptr)
        *name = database_name;
    return n_dev_types;
}

void forget_current_database()
{
    // With the name empty, the next load_library_file reads its file even if the path is the one
    // loaded last.
    database_name.clear();
}

void get_type_counts(int* count, int* max)
{
    if (count != nullptr)
        *count = n_dev_types;
    if (max != nullptr)
        *max = kMaxDevTypes - 1;
}

// ---------------------------------------------------------------- loading

int load_library_file(const std::string& path)
{
    // Goes by path alone: a file changed on disk is not read again until forget_current_database
    // is called.
    if (path == database_name)
        return 1;
    legacy_output::Log("loading database file <%s>", path.c_str());
    std::size_t cutLines = 0;
    std::optional<std::vector<std::string>> lines =
        legacy_files::ReadLines(path, kLibraryLineLength, &cutLines);
    if (!lines.has_value())
        return 0;
    library_file_name = path;
    read_component_library(*lines, cutLines);
    // The first read wrote the file back in its canonical form: read it again
    // so that derived values (THRESH and PASTE limits) are taken as stored.
    lines = legacy_files::ReadLines(path, kLibraryLineLength, &cutLines);
    // Stands if the file can't be opened a second time; the tables then hold the first read.
    int result = 1;
    if (lines.has_value())
        result = read_component_library(*lines, cutLines);
    database_name = path;
    set_database_log(path);
    reload_type_name_files();
    inspection_run_link().LoadAlternativeTypes();
    legacy_files::WriteAtomic("log/current_database.txt",
                              legacy_text::Format("d %s\n", path.c_str()));
    return result;
}

// Reads once, even when the path is already loaded, and reports an unreadable file as a library
// error. Type name files and alternatives are left to the caller.
int load_component_library(const std::string& path)
{
    std::size_t cutLines = 0;
    const std::optional<std::vector<std::string>> lines =
        legacy_files::ReadLines(path, kLibraryLineLength, &cutLines);
    if (!lines.has_value())
        return library_error(LIBERR_READ, path.c_str());
    library_file_name = path;
    const int result = read_component_library(*lines, cutLines);
    database_name = path;
    set_database_log(path);
    return result;
}

int read_library_and_alternatives(const std::string& path)
{
    const int result = load_component_library(path);
    if (result > 0)
        inspection_run_link().LoadAlternativeTypes();
    return result;
}

int load_board_database()
{
    // Order of preference: mapped database, the board's own file in the cad directory, the
    // configured default, data/dizovid.dat, then whatever ListDatabaseFiles offers. The first that
    // loads wins.
    const std::string board = get_board_name();
    if (const std::optional<std::string> mapped = cad_link().MapBoardDatabase(board);
        mapped.has_value() && TryLoad(*mapped))
        return 1;
    const std::string boardDatabase = std::string(cad_directory()) + "/" + board + ".dat";
    if (kyv::paths::IsSafeName(board) && TryLoad(boardDatabase))
        return 1;
    legacy_output::Log("database <%s> not available", boardDatabase.c_str());
    if (!default_database_file_read)
    {
        // Set before reading, so a missing file is not tried again on later calls either.
        default_database_file_read = true;
        if (const auto lines = legacy_files::ReadLines("data/default_database.txt", 300))
        {
            for (const std::string& line : *lines)
            {
                // Expects "d path", the form load_library_file writes to its log. With several
                // such lines the last one counts, and a path ends at its first space.
                const std::vector<std::string> words = legacy_text::Words(line);
                if (words.size() >= 2 && words[0] == "d")
                {
                    default_database_name = words[1];
                    legacy_output::Log(
                        "default database <%s> read in file data/default_database.txt",
                        default_database_name.c_str());
                }
            }
        }
    }
    if (TryLoad(default_database_name) || TryLoad("data/dizovid.dat"))
        return 1;
    legacy_output::Log("BIG ERROR: database <data/dizovid.dat> not available");
    legacy_output::Console("\n\nBIG ERROR: no Dizovid.dat database found\nSearching for ANY "
                           "database in data or cad\n");
    if (const auto candidates = cad_link().ListDatabaseFiles())
    {
        for (std::size_t i = 0; i < candidates->size() && i < 500; ++i)
        {
            const std::string& candidate = (*candidates)[i];
            legacy_output::Log("Checking Possible Database < %s >", candidate.c_str());
            if (TryLoad(candidate))
            {
                legacy_output::Console("Loaded Database [ %s ] Successfully\n", candidate.c_str());
                // Later calls then try this database as the default before searching again.
                default_database_name = candidate;
                inspection_run_link().SleepSeconds(2);
                return 1;
            }
        }
    }
    legacy_output::Console("\n\nFATAL ERROR:   no Component Database found at all on the disk\n");
    legacy_output::Console("Strike Any key to Exit\n");
    older_console().WaitKey();
    // The older program ended here; the library reports it and the engine's
    // start-up decides (through the fatal-error path).
    return -1;
}

int load_library()
{
    if (!allocate_library_tables())
        return -1;
    // The tables must exist before they are cleared, and be empty before a database fills them.
    clear_library_tables();
    return load_board_database() > 0 ? 1 : -1;
}

int load_comp_data(int flags)
{
    // Bit 1 loads the library and bit 2 the special devices, so 3 does both. The OCR data is
    // loaded for any value, unless an earlier step fails.
    legacy_output::Log("Loading Comp. Data, Load Flag = %d", flags);
    if ((flags & 1) != 0 && load_library() < 0)
        return -1;
    if ((flags & 2) != 0)
    {
        if (clear_special_devices() < 0)
            return -1;
        load_special_devices();
    }
    load_ocr_data();
    load_ocr_alternates();
    return 1;
}

int install_board_database(const std::string& board, const std::string& from)
{
    if (!kyv::paths::IsSafeName(board))
        return -1;
    std::string target = std::string(cad_directory()) + "/" + board + ".dat";
    // The mapping takes precedence as in load_board_database, so the file lands where the next
    // load looks first.
    if (const std::optional<std::string> mapped = cad_link().MapBoardDatabase(board))
        target = *mapped;
    legacy_files::Remove(target);
    // The source file is moved, not copied, and is gone from its old place afterwards.
    if (!legacy_files::Rename(from, target))
        return library_error(LIBERR_WRITE, target.c_str());
    if (board == get_board_name())
    {
        // The target may be the path already loaded, and load_library_file would then return
        // without reading the new contents.
        forget_current_database();
        load_library_file(target);
    }
    return 1;
}
