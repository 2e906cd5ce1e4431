// The database map and the database file lists.

#include "engine/board/legacy/cad/DatabaseMap.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/BoardSummary.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/legacy/OlderFileLists.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "platform/paths/Paths.h"

#include <array>
#include <cctype>

namespace
{

// Finds which component database file a board uses and keeps the map that records it. A lookup
// tries the map file first, then the board's own .dat file, then the default library; adml
// rewrites the map, and the fiducial file's map line comes in through it. The file lister scans
// the data and CAD folders and keeps each hit as one text entry, which get_database_file later
// takes apart again. That list, the renamed types, the type letter override and the types-changed
// flag live here as shared state between calls.
constexpr const char* kDatabaseMapFile = "data/database_map.txt";
constexpr const char* kDatabaseMapOldFile = "data/database_map.old";
constexpr const char* kMapDefaultLibrary = "data/dizovid.dat";
constexpr std::size_t kDatabaseMapLineBuffer = 200;
constexpr int kListedFilesPerFolder = 510;
// Highest index accepted, itself included, so entries 0 to 500 can be fetched.
constexpr int kMaxDatabaseIndex = 500;
constexpr std::size_t kRenamedTypes = 32;
constexpr std::size_t kRenamedTypeLength = 19;

std::vector<std::string> listedDatabases;
std::vector<std::string> renamedTypeList;
std::string typeLetterOverride;
int typesChanged = 0;

// A missing word comes back empty, so callers can compare a short or blank line without a size
// check.
std::string MapWordOf(const std::vector<std::string>& words, std::size_t i)
{
    return i < words.size() ? words[i] : std::string();
}

// Undoes the "%-30s %4d %4d" layout of list_database_files: the path is the first word, which
// holds only for paths without blanks.
std::string ListedDatabasePath(const std::string& entry)
{
    return MapWordOf(legacy_text::Words(entry), 0);
}

// How many records of the file begin with keyword and are taken by accept
// (called once for each such record, in file order); -1 when the file cannot
// be read.
template <typename Accept>
int CountKeywordRecords(const std::string& file, const std::string& keyword, Accept accept)
{
    const auto lines = legacy_files::ReadLines(file, kDatabaseMapLineBuffer);
    if (!lines.has_value())
        return -1;
    int count = 0;
    for (const std::string& line : *lines)
    {
        const std::vector<std::string> words = legacy_text::Words(line);
        if (MapWordOf(words, 0) == keyword && accept(words))
            ++count;
    }
    return count;
}

} // namespace

// The number returned is the 1-based position among all lines of the map, comments included: after
// three "!" lines, a match on the next line returns 4. The path is set in every case, and the
// first matching line wins.
int find_board_database(const std::string& board, std::string& path)
{
    if (const auto lines = legacy_files::ReadLines(kDatabaseMapFile, kDatabaseMapLineBuffer))
    {
        legacy_output::Log("database_map file %s is open", kDatabaseMapFile);
        int number = 0;
        for (const std::string& line : *lines)
        {
            ++number;
            const std::vector<std::string> words = legacy_text::Words(line);
            // The m must stand in the first column, and a line without a database word is passed
            // over.
            if (!line.empty() && line[0] == 'm' && words.size() >= 3 && words[1] == board)
            {
                path = words[2];
                return number;
            }
        }
    }
    // Set before the name check, so a board name that cannot serve as a file name still gets a
    // usable path.
    path = kMapDefaultLibrary;
    if (!kyv::paths::IsSafeName(board + ".dat"))
        return 0;
    // The data folder wins when the board has a file in both.
    for (const std::string& candidate :
         {"data/" + board + ".dat", std::string(cad_directory()) + "/" + board + ".dat"})
    {
        if (legacy_files::Exists(candidate))
        {
            path = candidate;
            break;
        }
    }
    return 0;
}

std::string board_database_path()
{
    std::string path;
    find_board_database(get_board_name(), path);
    return path;
}

// Copies the map without the board's lines and appends the new one at the end, leaving other lines
// in their order. The result counts the old lines: a map of 10 lines with two for this board
// becomes 9 lines and returns 10; a newly created map returns 0.
int adml(const std::string& board, const std::string& database)
{
    // Map lines are split into words when read back, so a blank inside the database path would cut
    // it short.
    if (!kyv::paths::IsSafeName(board) || database.empty() ||
        database.find_first_of(" \t\r\n") != std::string::npos)
    {
        legacy_output::Log("adml: refused board <%s> database <%s>", board.c_str(),
                           database.c_str());
        return -1;
    }
    std::string text;
    int read = 0;
    const auto lines = legacy_files::ReadLines(kDatabaseMapFile, kDatabaseMapLineBuffer);
    if (lines.has_value())
    {
        for (const std::string& line : *lines)
        {
            ++read;
            const std::vector<std::string> words = legacy_text::Words(line);
            if (!line.empty() && line[0] == 'm' && MapWordOf(words, 1) == board)
            {
                legacy_output::Log("adml : fname %s found in database list at %d", board.c_str(),
                                   read);
                continue;
            }
            text += line + "\n";
        }
    }
    else
    {
        // The heading lines start with "!", so the lookup, which wants an m there, skips them.
        text = legacy_text::Format("!\n! KT-4 File to database map File created %s\n!\n",
                                   current_date_time());
    }
    // The width pads short names but does not cut long ones, and the blank after it keeps the two
    // words apart.
    text += legacy_text::Format("m %-20s %s\n", board.c_str(), database.c_str());
    // The previous map is kept as the .old copy; the new one replaces it in
    // one rename, so a map is there at every moment.
    if (lines.has_value() && !legacy_files::Copy(kDatabaseMapFile, kDatabaseMapOldFile))
        legacy_output::Log("rename 1 failed %s to %s", kDatabaseMapFile, kDatabaseMapOldFile);
    // A failed backup copy is only logged and the write goes on; a failed write returns before the
    // fiducial parameters are saved.
    if (!legacy_files::WriteAtomic(kDatabaseMapFile, text))
    {
        legacy_output::Log("error: cannot open db_out %s to write", kDatabaseMapFile);
        return -1;
    }
    // load_database_map_line gets here with a line of a fiducial file, so nothing is saved while
    // the loading flag is set.
    if (!kyv::cad::fiducial_parms().loading)
        save_fiducial_parms();
    return read;
}

// The first word is not checked; a null line or one without a second word returns -1 and leaves
// the map alone.
int load_database_map_line(const char* line)
{
    const std::vector<std::string> words = legacy_text::Words(line != nullptr ? line : "");
    const std::string database = MapWordOf(words, 1);
    legacy_output::Log("About to load_database_map_line %s", database.c_str());
    if (database.empty())
        return -1;
    return adml(get_board_name(), database);
}

// An unmapped board gets the path the lookup fell back to, so loading this line later turns that
// path into a map entry.
std::string write_map_database_line()
{
    return legacy_text::Format("Map_database %s\n", board_database_path().c_str());
}

int count_file_records(const std::string& file, int printFlag, const std::string& keyword)
{
    return CountKeywordRecords(file, keyword,
                               [&](const std::vector<std::string>& words)
                               {
                                   if ((printFlag & 1) != 0)
                                       legacy_output::Console("%-19s ",
                                                              MapWordOf(words, 1).c_str());
                                   return true;
                               });
}

int count_board_types_in_file(const std::string& file, const std::string& keyword,
                              const std::string& board)
{
    // Lines are counted, not distinct types: a type that stands twice in the file counts twice.
    return CountKeywordRecords(file, keyword,
                               [&](const std::vector<std::string>& words)
                               { return words.size() >= 2 && type_in_plx(words[1], board) > 0; });
}

int list_database_files(const std::string& folder, std::vector<std::string>& list,
                        const std::string& board, int /*progress*/)
{
    // The lister keeps one entry less than it is given, for the list's end.
    std::array<char*, kListedFilesPerFolder + 2> names{};
    const std::string pattern = folder + "/*.dat";
    const int found = list_files(pattern.c_str(), names.data(), kListedFilesPerFolder + 1, 0);
    legacy_output::Console("%d files loaded from %s\n", found, folder.c_str());
    int listed = 0;
    for (int i = 0; i < found && names[static_cast<size_t>(i)] != nullptr; ++i)
    {
        const std::string path = folder + "/" + names[static_cast<size_t>(i)];
        const int types = count_file_records(path, 0, "DEVICE");
        const int used = count_board_types_in_file(path, "DEVICE", board);
        legacy_output::Console("%3d types in %s\n", types, path.c_str());
        // An unreadable file counts as -1 and is left out here along with files that have no
        // types.
        if (types > 0)
        {
            list.push_back(legacy_text::Format("%-30s %4d %4d", path.c_str(), types, used));
            ++listed;
        }
    }
    legacy_output::Console("%d database files loaded from <%s> from %d\n", listed, folder.c_str(),
                           found);
    return listed;
}

// Appends to the list without clearing it; the total covers only the entries added by this call.
int find_databases(std::vector<std::string>& list, int show)
{
    if (show != 0)
        legacy_output::Console("Finding And testing databases\n\n");
    const std::string board = get_board_name();
    int total = list_database_files("data", list, board, show);
    total += list_database_files(cad_directory(), list, board, show);
    return total;
}

// Index 0 must come first: it scans both folders again, and higher indexes read the list it left.
// Before that the list is empty and they return -1. The path is untouched on -1.
int get_database_file(std::string& path, int index)
{
    if (index < 0 || index > kMaxDatabaseIndex)
        return -1;
    if (index == 0)
    {
        listedDatabases.clear();
        find_databases(listedDatabases, 0);
    }
    if (static_cast<std::size_t>(index) >= listedDatabases.size())
        return -1;
    path = ListedDatabasePath(listedDatabases[static_cast<size_t>(index)]);
    return 0;
}

std::string designator_type_letter()
{
    if (!typeLetterOverride.empty())
        return typeLetterOverride;
    const std::string name = inspection_run_link().CurrentComponentName().value_or(std::string());
    for (const char c : name)
    {
        // Capitals, digits and signs are skipped, so the first lowercase letter decides: "12r5"
        // gives "r", while "U7" has none and ends at "b".
        if (std::islower(static_cast<unsigned char>(c)) == 0)
            continue;
        switch (c)
        {
        case 'c':
            return "c";
        case 'q':
            return "t";
        case 'r':
            return "r";
        case 'u':
            return "s";
        default:
            return "b";
        }
    }
    return "b";
}

// An empty text drops the override, and the component name decides again.
void set_designator_type_override(const std::string& letter)
{
    typeLetterOverride = letter;
}

// Returns the number held after the addition, so the first type gives 1. Names are cut to 19
// characters, and a repeated type takes another place.
int remember_renamed_type(const std::string& type)
{
    if (renamedTypeList.size() >= kRenamedTypes)
    {
        legacy_output::Log("renamed type %s not remembered: %d held", type.c_str(),
                           static_cast<int>(kRenamedTypes));
        return -1;
    }
    renamedTypeList.push_back(type.substr(0, kRenamedTypeLength));
    return static_cast<int>(renamedTypeList.size());
}

const std::vector<std::string>& renamed_types()
{
    return renamedTypeList;
}

// Handed out by reference, so callers set and clear the flag directly.
int& types_changed_flag()
{
    return typesChanged;
}

int goto_current_device(int /*ignored*/)
{
    // Saving comes before the component lookup, so changed types are written even when there is no
    // current component and -1 is returned.
    if (typesChanged != 0)
        save_component_library();
    const std::optional<std::string> current = inspection_run_link().CurrentComponentName();
    if (!current.has_value())
        return -1;
    return inspection_run_link().GotoDevice(*current, 1).value_or(-1);
}
