/*
 * Works on the loaded type table and on library files as plain text: it brings in types from other
 * files, writes out chosen types, merges two libraries, copies alternative-type lines and resets
 * paste thresholds. Lines read from a file are sorted by their first letter, and those that fill a
 * type go through parse_library_line into dev_types. On the way out, the library's own writer
 * pieces build one string that is then written or appended in one call. The tables are shared with
 * the rest of the older code, so a changed or added name is followed by note_type_names_changed
 * before the next lookup. load_supplementary_database and confirm_type_replace change the tables
 * without saving the library.
 */
#include "engine/board/legacy/library/DatabaseMaintenance.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <set>

using legacy_text::Format;
using legacy_text::View;

namespace
{

// The first letter of a line in upper case, so that "d" and "D" lines are treated alike; an empty
// line gives '\0', which matches no tag.
char Tag(const std::string& line)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    return line.empty() ? '\0'
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
}

// Takes the name or part number that follows the keyword of a line; a line with fewer than two
// words gives an empty string.
std::string SecondWord(const std::string& line)
{
    const std::vector<std::string> words = legacy_text::Words(line);
    return words.size() >= 2 ? words[1] : std::string();
}

// The alternative-types file that belongs to a library file.
std::string AlternativesFileOf(const std::string& library)
{
    // The default library has a fixed partner file, matched on this exact spelling of the path.
    // Another library swaps its extension, so "boards/x.dat" goes with "boards/x.alt".
    return library == "data/dizovid.dat" ? "data/alternative_types.dat"
                                         : legacy_text::ReplaceExtension(library, ".alt");
}

// Lines of an alternatives file for the given types: each "a" line whose
// second word is wanted, with the "m" line after it.
std::string AlternativeLines(const std::vector<std::string>& lines,
                             bool (*wanted)(const std::string&), int* count)
{
    // The tags here are lower case only, unlike those read through Tag. *count is added to and not
    // reset, so the caller sets it to 0 first.
    std::string out;
    bool copiedA = false;
    for (const std::string& line : lines)
    {
        if (!line.empty() && line[0] == 'a')
        {
            // An unwanted "a" line clears the flag as well, so its "m" line cannot attach itself
            // to an earlier wanted type.
            copiedA = wanted(SecondWord(line));
            if (copiedA)
            {
                out += line + "\n";
                ++*count;
            }
        }
        else if (!line.empty() && line[0] == 'm' && copiedA)
        {
            out += line + "\n";
            // One "m" line is taken for each "a" line; a second one in a row is dropped.
            copiedA = false;
        }
    }
    return out;
}

// Writes the header and then each type that keep accepts, returning the number saved or the result
// of library_error when the write fails. The whole text is built in memory first, so a failed
// write does not depend on how far the loop got.
int SaveTypesWhere(const std::string& path, int print, bool (*keep)(const char*))
{
    if (print != 0)
        legacy_output::Console("\nSaving database %s\n\n", path.c_str());
    std::string out;
    write_library_header(out);
    int saved = 0;
    for (int i = 0; i < n_dev_types; ++i)
    {
        // A deleted type keeps its slot with an empty name, so blank names are passed over before
        // keep is asked.
        if (dev_types[i].name[0] == '\0' || !keep(dev_types[i].name))
            continue;
        write_type_part_numbers(out, i);
        write_type_record(out, dev_types[i]);
        if (print != 0)
            legacy_output::Console("%19s ", dev_types[i].name);
        ++saved;
    }
    if (!legacy_files::WriteAtomic(path, out))
        return library_error(LIBERR_WRITE, path.c_str());
    // The second number is n_dev_types, which includes deleted slots, so it can exceed the number
    // of types that really exist.
    if (print != 0)
        legacy_output::Console("\n\nSaved %d types out of %d to %s\n", saved, n_dev_types,
                               path.c_str());
    return saved;
}

// These two types go into each saved subset whether or not the program uses them.
bool IsDefaultType(const char* name)
{
    return std::strcmp(name, "n0000") == 0 || std::strcmp(name, "r0805") == 0;
}

// The filter of save_program_types: default types, and types that the program's rows refer to.
bool TypeInProgram(const char* name)
{
    return IsDefaultType(name) || type_used_by_rows(name);
}

// Widens TypeInProgram by the alternatives table, which is asked only when the first test fails.
// If the link gives no answer, the type counts as not listed and is left out.
bool TypeInProgramOrAlternatives(const char* name)
{
    return TypeInProgram(name) || inspection_run_link().IsInAlternativeTable(name).value_or(false);
}

} // namespace

// Adds types that are new by both name and part number, and leaves the existing ones as they are.
// Returns the number added, or -1 when the file cannot be read. Each decision on a known or
// inserted type is noted in suppliment.txt.
int load_supplementary_database(const std::string& path)
{
    legacy_output::Console("\nLoading %s for a supplimentary database\n", path.c_str());
    const auto lines = legacy_files::ReadLines(path, 200);
    if (!lines.has_value())
        return -1;
    std::string partNumber;
    int inserted = 0;
    // While this is -1, the value lines of a skipped type are ignored; otherwise they would land
    // in the type added before it.
    int open = -1; // record being read, -1 while a type is skipped
    for (const std::string& line : *lines)
    {
        if (n_dev_types >= kMaxTypesFromFile)
            break;
        const char tag = Tag(line);
        if (tag == 'U')
        {
            // Cut to the length the table can hold with its terminator, so that the lookups below
            // compare the same text that is stored. The number stays in force until the next U
            // line.
            partNumber = SecondWord(line).substr(0, kPartNumberLength - 1);
            continue;
        }
        if (tag == 'D')
        {
            const std::string name = legacy_text::Lower(SecondWord(line));
            const int existing = find_dev_type(name.c_str());
            const int pnSlot = find_part_number(partNumber.c_str(), 1);
            // Either match is enough to skip the type: a new name with a known part number is
            // refused, and so is a known name with a new part number.
            if (existing >= 0 || pnSlot >= 0)
            {
                legacy_files::Append("suppliment.txt",
                                     Format("%-15s (%4d) [%16s] %4d is already in the database\n",
                                            name.c_str(), existing, partNumber.c_str(), pnSlot));
                open = -1;
                continue;
            }
            // With 0 as second argument the call is used to get a slot for the new number, where
            // the call with 1 above tested whether it was already there.
            const int slot = find_part_number(partNumber.c_str(), 0);
            if (slot < 0 || partNumber.empty())
            {
                // A type without a part number, or without a slot for it, is skipped with its
                // value lines, because the entry written below could not be made.
                open = -1;
                continue;
            }
            // The DEVICE line moves the reader from the last slot to the next one. With 12 types
            // in use it is given index 11 and returns 12, and n_dev_types becomes 13.
            open = parse_library_line(line.c_str(), n_dev_types - 1);
            n_dev_types = open + 1;
            note_type_names_changed();
            legacy_text::Copy(part_number_table[slot].name, partNumber);
            // Ties the part number to the new type, so that a later DEVICE line under the same
            // number is found as already present.
            part_number_table[slot].type_index = open;
            legacy_files::Append("suppliment.txt",
                                 Format("%-15s (%4d) [%16s] %4d is going into the database\n",
                                        name.c_str(), open, partNumber.c_str(), slot));
            ++inserted;
            continue;
        }
        if (open >= 0)
            parse_library_line(line.c_str(), open);
    }
    legacy_output::Console("\n%d records inserted into the database\n", inserted);
    return inserted;
}

// Applies an update file to the tables: known types are changed in place and unknown ones
// appended. Returns the number of DEVICE lines handled, and 0 also when the file cannot be read. A
// non-zero print both shows messages and saves the library, so a caller passing 0 has to save it.
int load_database_update(const std::string& path, int print)
{
    legacy_output::Log("Attempting to load database Update file %s", path.c_str());
    if (print != 0)
        legacy_output::Console("\nLoading %s database Update file\n", path.c_str());
    const auto lines = legacy_files::ReadLines(path, 200);
    if (!lines.has_value())
        return 0;
    int records = 0;
    int selected = n_dev_types - 1;
    for (const std::string& line : *lines)
    {
        if (n_dev_types >= kMaxTypesFromFile)
            break;
        if (Tag(line) == 'D')
        {
            const std::string name = legacy_text::Lower(SecondWord(line));
            // DEVICE lines are resolved here and not handed to parse_library_line, which would
            // move on to another record. An existing type therefore keeps the values that the
            // update file does not mention.
            selected = find_type_index_exact(name.c_str());
            if (selected < 0)
            {
                // A new type takes the next free slot, which is zeroed first so that nothing left
                // in that memory shows through as a value.
                selected = n_dev_types++;
                std::memset(static_cast<void*>(&dev_types[selected]), 0,
                            sizeof dev_types[selected]);
                legacy_text::Copy(dev_types[selected].name, name);
                note_type_names_changed();
            }
            // Counts updated types as well as new ones, since either kind means the library needs
            // saving.
            ++records;
            continue;
        }
        if (selected >= 0)
            parse_library_line(line.c_str(), selected);
    }
    // The file is done with: it moves into done_box (a file of that name
    // there is replaced). Moved natively, never through a command line.
    const std::string fileName = base_name(path.c_str());
    // A name that fails this check leaves the file where it is; its changes to the tables stand
    // either way.
    if (kyv::paths::IsSafeName(fileName))
    {
        std::error_code ec;
        const std::filesystem::path target = kyv::paths::ToNative("done_box/" + fileName);
        std::filesystem::create_directories(target.parent_path(), ec);
        // A failed move is only logged, and the record count is still returned.
        if (!kyv::files::MoveFile(kyv::paths::ToNative(path), target, ec))
            legacy_output::Log("database update %s not moved to done_box: %s", path.c_str(),
                               ec.message().c_str());
    }
    if (print != 0)
    {
        legacy_output::Console("\n%d records inserted into the database for %s\n", records,
                               path.c_str());
        if (records > 0)
            save_component_library();
    }
    return records;
}

// Applies one update file, or each file matching a pattern with "*", and saves once at the end
// instead of after each file. Returns the total of records; with none, neither the backup nor the
// save is done.
int wildcard_database(const std::string& pattern, int backup)
{
    int records = 0;
    int files = 0;
    if (pattern.find('*') != std::string::npos)
    {
        legacy_output::Log("about to get list of files for %s", pattern.c_str());
        std::filesystem::path folder;
        std::error_code ec;
        std::vector<kyv::files::Entry> entries = kyv::files::FindMatches(pattern, folder, ec);
        // At most 511 matches are handled in one call; those beyond it stay in their folder for
        // another call.
        if (entries.size() > 511)
            entries.resize(511);
        legacy_output::Log("got list of %d files for %s", static_cast<int>(entries.size()),
                           pattern.c_str());
        if (entries.empty())
        {
            legacy_output::Log("wildcard_database failure: found 0 files from %s", pattern.c_str());
        }
        else
        {
            legacy_output::Log("wildcard_database: found %d files, No1= %s from %s",
                               static_cast<int>(entries.size()), entries[0].name.c_str(),
                               pattern.c_str());
            const std::size_t sep = pattern.find_first_of("/\\");
            const std::string prefix =
                sep == std::string::npos ? std::string() : pattern.substr(0, sep + 1);
            for (const kyv::files::Entry& entry : entries)
            {
                if (entry.isDirectory)
                    continue;
                // Called with print 0, which keeps the update from saving the library for each
                // file.
                records += load_database_update(prefix + entry.name, 0);
                ++files;
            }
        }
    }
    else
    {
        legacy_output::Log("non wildcard_database: %s", pattern.c_str());
        records += load_database_update(pattern, 0);
        files = 1;
    }
    legacy_output::Log("inserted %d records from %d files", records, files);
    if (records > 0)
    {
        if (backup != 0)
        {
            // Made before the save below, so the copy holds the file as it was before these
            // updates. An earlier .dbak is removed first, so one backup is kept for each database.
            const std::string backupName =
                legacy_text::ReplaceExtension(database_name.substr(0, 74), ".dbak");
            legacy_output::Log("about to backup %s", backupName.c_str());
            legacy_files::Remove(backupName);
            legacy_files::Copy(database_name, backupName);
        }
        save_component_library();
    }
    return records;
}

// Appends the named type, with its part numbers, to another library file. No header is written, as
// the text goes onto the end of the file. The result is 1 also when the type is null or not found,
// since appending nothing succeeds; -1 means the file could not be written.
int save_types_to_database(const char* type, const std::string& path)
{
    std::string out;
    for (int i = 0; type != nullptr && i < n_dev_types; ++i)
    {
        // The name has to match exactly, case included, and the length bounds the comparison to
        // the name field.
        if (std::strncmp(dev_types[i].name, type, kTypeNameLength) != 0)
            continue;
        write_type_part_numbers(out, i);
        write_type_record(out, dev_types[i]);
    }
    if (!legacy_files::Append(path, out))
    {
        legacy_output::Console("Can't open dest database");
        older_console().WaitKey();
        return -1;
    }
    return 1;
}

// Returns 1 when the type is not in the loaded table, 0 when the user refuses the replacement, and
// 2 when the old entry has been deleted to make room.
int confirm_type_replace(const char* type, const char* kind)
{
    const int index = type != nullptr ? find_dev_type(type) : kLibraryNotFound;
    if (index < 0)
        return 1;
    const std::string question =
        Format("\n\nThis %s type %s is already in the Destination Database.Replace? (y/n) : ",
               kind ? kind : "", type);
    if (!older_console().AskYesNo(question))
        return 0;
    // Blanking the name deletes the type but keeps its slot, so the indexes of the types after it
    // stay valid. The lookup must then be told, or it could still find the old name.
    dev_types[index].name[0] = '\0';
    note_type_names_changed();
    return 2;
}

int save_program_types(const std::string& path, int print)
{
    return SaveTypesWhere(path, print, &TypeInProgram);
}

int save_program_and_alternative_types(const std::string& path, int print)
{
    return SaveTypesWhere(path, print, &TypeInProgramOrAlternatives);
}

// Adds to target those types of source whose names it lacks, working on the text so that the lines
// already in target keep their order and content. Where both have a type, target's record wins.
// Returns the number added, or -1 when either file cannot be read or the target cannot be written.
int merge_library_files(const std::string& target, const std::string& source)
{
    const auto held = legacy_files::ReadLines(target, kLibraryLineLength);
    const auto offered = legacy_files::ReadLines(source, kLibraryLineLength);
    if (!held.has_value() || !offered.has_value())
    {
        legacy_output::Log("merge_library_files: cannot read %s or %s", target.c_str(),
                           source.c_str());
        return -1;
    }
    // Names are held in lower case, so "R0805" and "r0805" count as the same type.
    std::set<std::string> names;
    for (const std::string& line : *held)
        if (Tag(line) == 'D')
            names.insert(legacy_text::Lower(SecondWord(line)));
    // A record of the source: its part-number and comment lines, its DEVICE
    // line and the value lines up to the next record. Blank, header and
    // debug-level lines belong to the file, not to a record.
    std::string merged;
    for (const std::string& line : *held)
        merged += line + "\n";
    // Part-number and comment lines come before their DEVICE line, so they wait here until that
    // line shows whether the record is wanted.
    std::string leading;
    bool copying = false;
    int added = 0;
    for (const std::string& line : *offered)
    {
        const char tag = Tag(line);
        if (line.find_first_not_of(" \t\r") == std::string::npos || tag == '!' || tag == 'Z')
            continue;
        if (tag == 'U' || tag == '#')
        {
            // Such a line starts the next record, which ends the copying of the one before it.
            copying = false;
            leading += line + "\n";
            continue;
        }
        if (tag == 'D')
        {
            // insert reports true only for a name not yet in the set. This also records the name,
            // so a type that occurs twice in the source is added once.
            copying = names.insert(legacy_text::Lower(SecondWord(line))).second;
            if (copying)
            {
                merged += "\n" + leading + line + "\n";
                ++added;
            }
            // Cleared for skipped types too; otherwise their part numbers would be written in
            // front of the next added type.
            leading.clear();
            continue;
        }
        if (copying)
            merged += line + "\n";
    }
    if (!legacy_files::WriteAtomic(target, merged))
    {
        library_error(LIBERR_WRITE, target.c_str());
        return -1;
    }
    // The tables do not know of the merged text, so the current database is dropped and the target
    // loaded from disk.
    forget_current_database();
    load_library_file(target);
    legacy_output::Log("merge_library_files: %d types of %s added to %s", added, source.c_str(),
                       target.c_str());
    return added;
}

// Writes the .alt file of a board library, taking from the alternatives of libraryPath just the
// types that the board library contains. Returns the number of types copied, or -1 on a file
// error.
int make_board_alternatives(const std::string& databasePath, const std::string& libraryPath)
{
    const std::string source = AlternativesFileOf(libraryPath);
    const std::string target = legacy_text::ReplaceExtension(databasePath, ".alt");
    // Has to come first: the filter below looks each type up in the loaded table, which must be
    // that of databasePath. It stays loaded afterwards.
    read_library_and_alternatives(databasePath);
    const auto lines = legacy_files::ReadLines(source, 256);
    if (!lines.has_value())
    {
        legacy_output::Console("Error opening alternative_types file %s\n", source.c_str());
        older_console().WaitKey();
        return -1;
    }
    int count = 0;
    const std::string text = AlternativeLines(
        *lines, [](const std::string& t) { return find_type_index_exact(t.c_str()) >= 0; }, &count);
    if (!legacy_files::WriteAtomic(target, text))
    {
        legacy_output::Console("Error creating board specific alternative_types file \n");
        older_console().WaitKey();
        return -1;
    }
    legacy_output::Console(" %d alternative types loaded to %s \n", count, target.c_str());
    inspection_run_link().SleepSeconds(1);
    return count;
}

// Appends the alternatives of one type to the file belonging to libraryPath. Returns how many "a"
// lines matched, 0 when no source file can be read, and -1 for a null type or a failed append.
int copy_alternatives_for_type(const char* type, const std::string& libraryPath)
{
    if (type == nullptr)
        return -1;
    // The loaded database's own alternatives come first; the general file is used only when that
    // one cannot be read, not when it merely lacks the type.
    auto lines = legacy_files::ReadLines(AlternativesFileOf(database_name), 256);
    if (!lines.has_value())
        lines = legacy_files::ReadLines("data/alternative_types.dat", 256);
    if (!lines.has_value())
        return 0;
    // Static because the filter is passed as a plain function pointer, and a lambda that captures
    // a local cannot become one. It is set again on each call.
    static std::string wantedType;
    wantedType = type;
    int count = 0;
    const std::string text = AlternativeLines(
        *lines, [](const std::string& t) { return t == wantedType; }, &count);
    const std::string target = AlternativesFileOf(libraryPath);
    if (!legacy_files::Append(target, text))
    {
        legacy_output::Console("\nError opening %s for bringing over alt types", target.c_str());
        older_console().WaitKey();
        return -1;
    }
    return count;
}

namespace
{

// The dated copy of a library file: its name up to the extension, the
// suffix, then ".dat".
std::string LibraryBackupName(const std::string& library, const std::string& suffix)
{
    const std::size_t slash = library.find_last_of("/\\");
    const std::size_t dot = library.rfind('.');
    // A dot counts as an extension only after the last separator. "data/x.lib" with suffix "_s"
    // gives "data/x_s.dat", while "a.b/lib" keeps its folder name and gives "a.b/lib_s.dat".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? library.substr(0, dot) : library) + suffix + ".dat";
}

} // namespace

// Sets new thresholds, size modes or both on types whose names begin with f, h or p, then saves
// the library. Returns the number of types with such names, or -1 when the arguments ask for no
// change.
int change_paste_thresholds(int a, int b, int d, int e, int sizeMode, int onlyDefaults)
{
    // Only a threshold above 0 or a size mode of 0 or 1 changes a type
    // (the client sends -1 for "leave it"): without one nothing is backed
    // up, waited for or saved.
    if (a <= 0 && b <= 0 && d <= 0 && e <= 0 && sizeMode != 0 && sizeMode != 1)
        return -1;
    // The template's values are read before the loop because the template's own name begins with
    // "p". The loop may change its record, and the other types must still be compared with the old
    // values.
    int tPresence = 0, tSkew = 0, tVertical = 0, tHorizontal = 0;
    find_paste_template(&tPresence, &tSkew, &tVertical, &tHorizontal);
    // These limits hold when the options file cannot be read or has no matching line.
    int smallLimit = 1001, sizeLimit1 = 1200, sizeLimit2 = 500;
    if (const auto lines =
            legacy_files::ReadLines(MakeRootedPath("data\\2DInspectionOptions.txt"), 256))
    {
        for (const std::string& line : *lines)
        {
            // The length test makes sure that text is left after the four skipped characters.
            if (!line.empty() && line[0] == 'B' && line.size() > 4)
                smallLimit = legacy_text::LeadingInt(line.substr(4));
            if (!line.empty() && line[0] == 'O' && line.size() > 6)
                std::sscanf(line.c_str() + 6, "%d %d", &sizeLimit1, &sizeLimit2);
        }
    }
    else
    {
        legacy_output::Console("Unable to open Inspection Config File file\n");
    }
    legacy_output::Console("Do you really want to save Threshold changes? (y/n) ");
    legacy_output::Console("\n\nSaving changes \n\n");
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%a_%b_%d_%H_%M_%S_%Y", std::localtime(&now));
    // In the C locale the first 20 characters run through the seconds and the underscore after
    // them, so the year is dropped.
    const std::string suffix = std::string(stamp).substr(0, 20);
    // The file the save below rewrites is the loaded library's, which need
    // not be the default one: that is the file to keep a copy of.
    const std::string library = library_file_name;
    legacy_files::Copy(library, LibraryBackupName(library, suffix));
    legacy_output::Console("Previous Dizovid.dat backed up to qorncad%s.dat for safety\n",
                           suffix.c_str());
    inspection_run_link().SleepSeconds(2);
    int changed = 0, deposits = 0;
    const int templateIndex = find_dev_type("pa_9999x9999f999");
    for (int i = 0; i < n_dev_types; ++i)
    {
        // A deleted slot has '\0' here and so fails the test below as well.
        const char first = dev_types[i].name[0];
        if (first != 'f' && first != 'h' && first != 'p')
            continue;
        ++deposits;
        int* p = dev_types[i].params;
        // Writes a value only when it is above 0. With onlyDefaults set, the type must also still
        // hold the template's value: if that is 40, a type at 40 is changed and one set by hand to
        // 55 is kept.
        auto apply = [&](int param, int value, int templateValue)
        {
            if (value > 0 && (onlyDefaults == 0 || p[param] == templateValue))
                p[param] = value;
        };
        apply(27, b, tPresence);
        apply(32, a, tSkew);
        apply(28, d, tVertical);
        apply(29, e, tHorizontal);
        if (sizeMode == 1)
        {
            // With the starting limits 1001, 1200 and 500, a type of 800 by 800 gets 4 and one of
            // 1100 by 400 gets 2. One of 1100 by 1100 meets neither test and keeps its mode. The
            // template gets 2 whatever its size.
            if (i == templateIndex)
                p[40] = 2;
            else if (p[5] == p[6] && p[5] < smallLimit)
                p[40] = 4;
            else if (std::max(p[5], p[6]) < sizeLimit1 && std::min(p[5], p[6]) < sizeLimit2)
                p[40] = 2;
        }
        else if (sizeMode == 0)
        {
            p[40] = 0;
        }
        ++changed;
    }
    legacy_output::Console("\n%d Deposits changed out of %d\n", changed, deposits);
    const TypeLookupCounts counts = type_lookup_counts();
    // Guards the division below; the average is a whole number, so 25 comparisons in 10 lookups
    // print as 2.
    if (counts.lookups > 0)
        legacy_output::Console(
            "\n%ld Type searches, with %ld iterations in total, %ld on average\n", counts.lookups,
            counts.comparisons, counts.comparisons / counts.lookups);
    inspection_run_link().SleepSeconds(2);
    save_component_library();
    return changed;
}
