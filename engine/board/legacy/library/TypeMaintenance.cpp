/*
 * Edits the component library in memory: it creates, renames and deletes device types, links part
 * numbers to them, and searches, lists, logs and exports them. The editing calls ask at the
 * console for names the caller left out, and they make their checks before they touch dev_types or
 * part_number_table. Part-number entries refer to types by index, so records stay in place when a
 * type is renamed or deleted. After a name is added or changed, note_type_added or
 * note_type_names_changed has to be called, and data that other subsystems keep under the type's
 * name is updated through the links.
 */
#include "engine/board/legacy/library/TypeMaintenance.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/links/ScaleLink.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>

using legacy_text::Format;
using legacy_text::View;

namespace
{

bool editLogEnabled = false;
// Decides whether take_created_type_name hands out a name. lastCreatedType is recorded whether or
// not this is set.
bool newTypeFlag = false;
std::string lastCreatedType;
// Index of the record logged last, reused when log_type_record is given a negative index; -1 until
// a record has been logged.
int lastLoggedRecord = -1;

// The first character must be a lower-case letter other than i and o, and the rest may be any
// printable characters without blanks. "r0402" passes, while "R0402", "ic8" and "r 4" fail.
bool ValidTypeName(std::string_view name)
{
    // The library file separates its words by blanks: a name with a blank or
    // a control character would come back from the file as another name.
    const bool oneWord =
        std::all_of(name.begin(), name.end(),
                    [](char c) { return std::isgraph(static_cast<unsigned char>(c)) != 0; });
    return !name.empty() && oneWord && std::islower(static_cast<unsigned char>(name[0])) &&
           name[0] != 'i' && name[0] != 'o';
}

// A name given as an argument, or asked for at the console.
bool NameFrom(const char* given, const char* prompt, int mode, char* buffer)
{
    if (given != nullptr)
    {
        legacy_text::CopyBounded(buffer, kTypeNameLength, legacy_text::Lower(given));
        return buffer[0] != '\0';
    }
    return prompt_type_name(prompt, buffer, mode) >= 0;
}

std::string DateTimeText()
{
    const std::time_t now = std::time(nullptr);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    return text;
}

} // namespace

void set_edit_log_enabled(bool on)
{
    editLogEnabled = on;
}

bool edit_log_enabled()
{
    return editLogEnabled;
}

void database_edit_log(const std::string& text)
{
    legacy_output::Log("%s", text.c_str());
    legacy_output::Console("\n  %s", text.c_str());
    // The log and the console get each edit; only the separate edit file depends on the switch.
    if (editLogEnabled)
        legacy_files::Append("log/edit_database.log", text);
}

// Mode 1 wants a name the library does not have yet, mode 0 one that it has. The result is an
// index only in mode 0: in mode 1 even a usable name returns a negative value. A refused name
// stays in the buffer, so callers that ignore the result have to check the name again.
int prompt_type_name(const char* message, char* buffer80, int mode)
{
    if (prompt_for_name(message, buffer80) < 0)
        return kLibraryNotFound;
    const int index = find_dev_type(buffer80);
    if (mode == 1 && index >= 0)
    {
        legacy_output::Console("\n  Sorry, Device Type [ %s ] %s !\n", buffer80, "already exists");
        return -1;
    }
    if (mode == 0 && index < 0)
    {
        legacy_output::Console("\n  Sorry, Device Type [ %s ] %s !\n", buffer80, "is not present");
        return -1;
    }
    return index;
}

// Builds the new record completely in a local variable and appends it only after the last check,
// so a refusal leaves the table unchanged. Returns 1, or -1 when refused.
int create_type_from_similar(const char* similar, const char* newNameArg)
{
    char newName[kTypeNameLength] = {};
    if (newNameArg != nullptr)
    {
        legacy_text::Copy(newName, legacy_text::Lower(newNameArg));
        if (find_dev_type(newName) >= 0)
        {
            legacy_output::Console("\n  Sorry, Device Type [ %s ] %s !\n", newName,
                                   "already exists");
            return -1;
        }
    }
    else if (prompt_type_name("\n  Enter NEW Device Type for  ZQX Library   > ", newName, 1) ==
                 kLibraryNotFound ||
             newName[0] == '\0' || find_dev_type(newName) >= 0)
    {
        return -1;
    }
    if (!ValidTypeName(newName))
    {
        legacy_output::Console("\n  Sorry, Device Type [ %s ] not valid, see Documentation !\n",
                               newName);
        return -1;
    }
    if (!older_console().AskYesNo(
            Format("\n  Are you SURE you want to ADD Device Type [ %s ], (y/n) ? ", newName)))
    {
        legacy_output::Console("\n  Not ADDING Device Type !\n");
        return -1;
    }
    // Adding stops at kMaxDevTypes - 1 records, so the last place of the table is not filled from
    // here.
    if (dev_types == nullptr || n_dev_types + 1 > kMaxDevTypes - 1)
    {
        library_error(LIBERR_NO_MEMORY, "Device Type");
        return -1;
    }
    const int index = n_dev_types;
    legacy_output::Log("About to add the following type to the database at %d", index);
    if (library_debug_level != 0)
        legacy_output::Console("\n  debug info: New Type is %s, and address is %d \n", newName,
                               index);
    char similarName[kTypeNameLength] = {};
    int similarIndex = kLibraryNotFound;
    if (similar != nullptr)
        legacy_text::Copy(similarName, legacy_text::Lower(similar));
    else
        prompt_type_name("\n  Enter Similar Device Type from Library  > ", similarName, 0);
    // A similar type that cannot be found does not stop the creation; the record is then filled
    // with the default sizes below.
    if (similarName[0] != '\0')
        similarIndex = find_dev_type(similarName);
    DeviceTypeRecord record{};
    if (similarIndex >= 0)
    {
        record = dev_types[similarIndex];
    }
    else
    {
        // The scale is needed only when there is no similar type to copy. Giving up here happens
        // before the table is touched.
        const std::optional<int> units = scale_link().UnitsFactor();
        if (!units.has_value())
        {
            legacy_output::Console(
                "\n  Sorry, the scale units are not available to size a new type\n");
            return -1;
        }
        // Sizes are multiplied by the units factor: with a factor of 10, params[0] becomes 1450
        // and params[28] becomes 150. params[27] and params[32] are stored unscaled.
        const int u = *units;
        record.params[0] = 145 * u;
        record.params[1] = 100 * u;
        record.params[27] = 100;
        record.params[28] = 15 * u;
        record.params[29] = 15 * u;
        record.params[32] = 120;
    }
    // Cleared even in a copy, so the new type does not take over this value from the similar one.
    record.params[4] = 0;
    legacy_text::Copy(record.name, newName);
    dev_types[index] = record;
    // The record is stored and counted before note_type_added hears of it, so the index it
    // receives already lies inside the table.
    ++n_dev_types;
    note_type_added(index);
    inspection_run_link().SetCurrentComponentType(newName);
    inspection_run_link().CopyColourLut(similarName, newName);
    database_edit_log(Format("CREATED New Device Type [ %s ]\n", newName));
    mark_type_new(newName);
    return 1;
}

// Returns the type's index on success, -1 when the old name is null or unknown, -2 when the new
// name is empty or taken, -3 when its form is invalid and -4 when its first letter differs from
// the old one.
int rename_type(const char* oldName, const char* newNameArg, std::string* resultName)
{
    if (oldName == nullptr)
        return -1;
    const std::string oldType = legacy_text::Lower(oldName);
    legacy_output::Console(" Renaming Device type [ %s ]\n", oldType.c_str());
    char newName[kTypeNameLength] = {};
    if (newNameArg != nullptr)
        legacy_text::Copy(newName, legacy_text::Lower(newNameArg));
    else
        prompt_type_name(" Enter New Device Type Name : ", newName, 1);
    const int index = find_dev_type(oldType.c_str());
    if (index < 0)
    {
        legacy_output::Console("\n Error: Old type [ %s ] Does Not Exist in the database\n",
                               oldType.c_str());
        return -1;
    }
    // Tested here for both sources of the name, because the result of the prompt above is ignored.
    if (newName[0] == '\0' || find_dev_type(newName) >= 0)
    {
        legacy_output::Console("\n Error: new type [ %s ] Already Exists in the database\n",
                               newName);
        return -2;
    }
    if (!ValidTypeName(newName))
    {
        legacy_output::Console("\n Device Type [ %s ] has an invalid first character\n", newName);
        return -3;
    }
    // The first letter selects the algorithm class, so r0402 may become r0603 but not c0402.
    if (newName[0] != oldType[0])
    {
        legacy_output::Console("\n Error: Changing from %s to %s changes algorithm Classes\n",
                               oldType.c_str(), newName);
        return -4;
    }
    inspection_run_link().RenameColourLut(oldType, newName);
    // The name is replaced in place and the index stays the same, so part numbers linked to this
    // type remain linked without being touched.
    legacy_text::Copy(dev_types[index].name, newName);
    note_type_names_changed();
    legacy_output::Console("Type Changed from %s to %s [OK]\n", oldType.c_str(), newName);
    if (resultName != nullptr)
        *resultName = newName;
    return index;
}

int delete_type(const char* nameArg)
{
    char name[kTypeNameLength] = {};
    if (!NameFrom(nameArg, "\n  Enter Device Type to DELETE from ZQX Library        > ", 0, name))
        return -1;
    const int index = find_dev_type(name);
    if (index < 0)
        return -1;
    if (!older_console().AskYesNo(
            Format("\n  Are you SURE you want to DELETE Device Type [ %s ], (y/n) ? ", name)))
    {
        legacy_output::Console("\n  Not DELETING ZQX Device Type [ %s ] ", name);
        return -1;
    }
    // What other subsystems hold for the type is addressed by its name, so it is removed before
    // the name is blanked.
    inspection_run_link().DeleteAlternative(name);
    cad_link().DeleteOddType(name);
    inspection_run_link().DeleteColourLut(name);
    // The record is only blanked, not taken out: n_dev_types stays the same and later types keep
    // their indexes. Deleting type 5 leaves type 6 at 6. Loops over the table must therefore
    // expect empty names, as library_checksum and show_type_list do.
    dev_types[index].name[0] = '\0';
    note_type_names_changed();
    database_edit_log(Format("DELETED Device Type [ %s ]\n", name));
    return 1;
}

// Links a part number to an existing type, then gives that type to the board rows with this part
// number. Returns the number of rows changed, so 0 can still mean that the link was stored; a
// refusal returns -1.
int link_part_number(const char* partNumberArg, const char* typeArg, int noPrompt)
{
    std::string pn;
    if (partNumberArg != nullptr)
        pn = partNumberArg;
    else
        pn = older_console().PromptLine("  Enter Part Number to Add to Database      > ");
    if (pn.size() <= 1)
    {
        legacy_output::Console("\nHash String too Short <%s> [%d]\n", pn.c_str(),
                               static_cast<int>(pn.size()));
        return -1;
    }
    std::size_t cut = 0;
    // The part number ends at the first blank or control character, and is then shortened to leave
    // room for a terminator and put in upper case: "ab-12 rev" becomes "AB-12".
    while (cut < pn.size() && static_cast<unsigned char>(pn[cut]) >= '!')
        ++cut;
    pn = legacy_text::Upper(pn.substr(0, std::min<std::size_t>(cut, kPartNumberLength - 1)));
    std::string type;
    if (typeArg != nullptr && typeArg[0] != '\0')
    {
        type = typeArg;
        // The given type is only a suggestion while prompting is on; an empty answer accepts it.
        if (noPrompt == 0)
        {
            const std::string answer = older_console().PromptLine(
                Format("\n  Enter Device Type for part Number [%s] ? > ", typeArg));
            if (!answer.empty())
                type = answer;
        }
    }
    else
    {
        type = older_console().PromptLine("\n Enter Device Type for Part Number         > ");
    }
    if (type.empty() || !is_name_char(type[0]))
        return -1;
    type = legacy_text::Lower(type);
    // A type beginning with ? asks for a choice from the list, and cancelling that choice cancels
    // the link.
    if (type[0] == '?')
    {
        const std::optional<std::string> chosen = cad_link().SelectTypeFromList();
        if (!chosen.has_value())
            return -1;
        type = *chosen;
    }
    // An existing entry is looked for first, so linking a known part number again overwrites its
    // type instead of adding a second entry.
    int slot = find_part_number(pn.c_str(), 1);
    if (slot < 0)
        slot = find_part_number(pn.c_str(), 0);
    if (slot < 0)
        return -1;
    const int index = find_dev_type(type.c_str());
    if (index < 0)
    {
        legacy_output::Console("\n  Device Type [ %s ]  does NOT exist !\n", type.c_str());
        return -1;
    }
    // Written only once both the slot and the type are known, so an unknown type leaves the entry
    // as it was.
    legacy_text::Copy(part_number_table[slot].name, pn);
    part_number_table[slot].type_index = index;
    database_edit_log(
        Format("LINKED  Part Number [ %s ] to Type [ %s ]\n", pn.c_str(), type.c_str()));
    const int changed = set_row_types_for_part_number(pn.c_str(), type.c_str());
    legacy_output::Log("[%d] Devices modified in Inspection File !", changed);
    inspection_run_link().SetCurrentComponentType(type);
    return changed;
}

int delete_part_number(const char* partNumberArg, const char* shape, const char* name)
{
    std::string pn =
        partNumberArg != nullptr
            ? std::string(partNumberArg)
            : older_console().PromptLine("\n  Enter Part Number to DELETE from Database > ");
    pn = legacy_text::Upper(pn);
    struct Key
    {
        const char* text;
        const char* message;
    };
    // The keys are tried in this order and the first one found is deleted: name, then part number,
    // then shape. Only the part number has been put in upper case; the other two are searched as
    // given. The matching key also supplies the wording for the edit log.
    const Key keys[] = {{name, "Deleted name    %s to type %s assignment\n"},
                        {pn.c_str(), "Deleted Part_no %s to type %s assignment\n"},
                        {shape, "Deleted Shape   %s to type %s assignment\n"}};
    int slot = -1;
    const Key* matched = nullptr;
    for (const Key& key : keys)
    {
        if (key.text == nullptr || key.text[0] == '\0')
            continue;
        slot = find_part_number(key.text, 1);
        if (slot >= 0)
        {
            matched = &key;
            break;
        }
    }
    if (matched == nullptr)
    {
        legacy_output::Console("\n Part Number [%s], Shape [%s] [%s] NOT found in database !\n",
                               pn.c_str(), shape != nullptr ? shape : "",
                               name != nullptr ? name : "");
        return -1;
    }
    PartNumberEntry& entry = part_number_table[slot];
    // An entry that points to no existing type is left alone, since there would be no type name to
    // show in the question or the log.
    if (entry.type_index < 0 || entry.type_index >= n_dev_types)
        return -1;
    const std::string typeName(View(dev_types[entry.type_index].name));
    const std::string key(View(entry.name));
    legacy_output::Console("\n  [ %s ]  currently corresponds to Device TYPE  [ %s ] ", key.c_str(),
                           typeName.c_str());
    if (!older_console().AskYesNo("\n  Are you sure you want to DELETE this part Number (y/n) ? "))
        return -1;
    // The entry keeps its first character so that the probe chains through
    // its slot stay intact.
    std::memset(entry.name + 1, 0, sizeof entry.name - 1);
    // The entry now refers to no type, and with only its first character left it no longer answers
    // to its old key: "AB12" has become "A".
    entry.type_index = kPartNumberNoType;
    database_edit_log(Format(matched->message, key.c_str(), typeName.c_str()));
    return 1;
}

// Dots become underscores in the exported file's name but not in the marker's: "r0402.5" is
// written to out_box/r0402_5.type, while the marker is out_box/r0402.5.new. An unknown type still
// produces a file, an empty one, and the negative index tells the caller.
int export_type(const char* name, int withPartNumbers)
{
    if (name == nullptr || !kyv::paths::IsSafeName(name))
        return kLibraryNotFound;
    std::string fileName = name;
    std::replace(fileName.begin(), fileName.end(), '.', '_');
    const std::string path = "out_box/" + fileName + ".type";
    const int index = find_dev_type(name);
    std::string out;
    if (index >= 0)
    {
        write_type_record(out, dev_types[index]);
        if (withPartNumbers != 0)
            write_type_part_numbers(out, index);
    }
    legacy_files::WriteAtomic(path, out);
    const std::string marker = std::string("out_box/") + name + ".new";
    // Takes away the marker that mark_type_new left, so an exported type no longer counts as new.
    legacy_files::Remove(marker);
    legacy_output::Console("Exported %s\n", marker.c_str());
    return index;
}

int mark_type_new(const char* name)
{
    // The name becomes part of a file path, so one that IsSafeName rejects is refused before the
    // path is built.
    if (name == nullptr || !kyv::paths::IsSafeName(name))
    {
        legacy_output::Log("mark_type_new: refused type name <%s>", name != nullptr ? name : "");
        return -1;
    }
    // The marker file is created directly, never through a command line.
    const std::string marker = std::string("out_box/") + name + ".new";
    // An existing marker is left as it is. Failing to create one is only logged: the name is still
    // remembered and the result is still 0.
    if (!legacy_files::Exists(marker) && !legacy_files::Append(marker, ""))
        legacy_output::Log("mark_type_new: cannot create %s", marker.c_str());
    lastCreatedType = name;
    return 0;
}

void set_new_type_flag(bool on)
{
    newTypeFlag = on;
}

// Hands the name over once: it is cleared on the way out, but the flag stays set, so a second call
// returns 1 with an empty name. While the flag is off the stored name is kept.
int take_created_type_name(std::string* name)
{
    if (!newTypeFlag)
        return 0;
    if (name != nullptr)
        *name = lastCreatedType;
    lastCreatedType.clear();
    return 1;
}

int log_type_record(const char* file, int /*mode*/, const char* tag, int recordIndex)
{
    if (file == nullptr || tag == nullptr)
        return -1;
    // A negative index means the record logged last, which lets a caller log the same record again
    // without keeping its index.
    if (recordIndex < 0)
        recordIndex = lastLoggedRecord;
    if (recordIndex < 0 || recordIndex >= n_dev_types)
        return -1;
    lastLoggedRecord = recordIndex;
    const DeviceTypeRecord& r = dev_types[recordIndex];
    std::string out = Format("%-9s %-15s at %s\n", tag, r.name, DateTimeText().c_str());
    // Tags starting with U get just the heading line with name and time; other tags are followed
    // by the whole record.
    if (tag[0] != 'U')
        write_type_record(out, r);
    return legacy_files::Append(file, out) ? 1 : -1;
}

// Scores the types that share the letter and the side code, a lower score being closer. At most
// six come back in rising order, with equal scores in index order. Results are appended, so the
// caller should pass empty lists.
int find_similar_types(char letter, int sides, int c, int d, int pitch,
                       std::vector<std::string>* names, std::vector<int>* scores, int print)
{
    std::vector<std::pair<int, int>> scored;
    int highest = 1000;
    std::vector<bool> candidate(static_cast<std::size_t>(std::max(n_dev_types, 0)), false);
    std::vector<int> score(candidate.size(), 0);
    int candidates = 0;
    for (int i = 0; i < n_dev_types; ++i)
    {
        const int* p = dev_types[i].params;
        if (dev_types[i].name[0] != letter)
            continue;
        // A type with none of the four side values set counts as having code 2.
        int sideCode = p[23] + p[24] + p[25] + p[26];
        if (sideCode == 0)
            sideCode = 2;
        if (sideCode != sides)
            continue;
        // With a pitch only the pitch difference counts. Without one, the size is compared both
        // ways round and the smaller sum is taken: c = 20 and d = 10 against params[5] = 20 and
        // params[6] = 10 gives 20 one way and 0 the other, so the score is 0.
        const int s = pitch != 0 ? std::abs(p[15] - pitch)
                                 : std::min(std::abs(d - p[5]) + std::abs(c - p[6]),
                                            std::abs(c - p[5]) + std::abs(d - p[6]));
        candidate[static_cast<std::size_t>(i)] = true;
        score[static_cast<std::size_t>(i)] = s;
        highest = std::max(highest, s);
        ++candidates;
        if (print != 0)
            legacy_output::Console("%3d: Type= %-10s Score= %5d, Pitch = %4d %4d\n", i,
                                   dev_types[i].name, s, p[15], pitch);
    }
    if (print != 0)
        legacy_output::Console("\n");
    // Types that were not candidates get the highest score plus their index, which moves them
    // towards the end of the sort.
    for (int i = 0; i < n_dev_types; ++i)
        scored.emplace_back(candidate[static_cast<std::size_t>(i)]
                                ? score[static_cast<std::size_t>(i)]
                                : highest + i,
                            i);
    std::sort(scored.begin(), scored.end());
    const int count = std::min(candidates, 6);
    for (int k = 0; k < count; ++k)
    {
        if (names != nullptr)
            names->emplace_back(View(dev_types[scored[static_cast<std::size_t>(k)].second].name));
        if (scores != nullptr)
            scores->push_back(scored[static_cast<std::size_t>(k)].first);
    }
    return count;
}

int find_similar_part_numbers(const char* query, std::vector<std::string>* partNumbers,
                              std::vector<std::string>* typeNames, std::vector<int>* scores,
                              int print)
{
    if (query == nullptr || std::strlen(query) < 2 || part_number_table == nullptr)
        return 0;
    std::vector<std::pair<int, int>> found;
    for (int slot = 0; slot < kPartNumberSlots && found.size() < kMaxDevTypes; ++slot)
    {
        const char* entry = part_number_table[slot].name;
        // The first two characters must match exactly. This also passes over deleted entries,
        // which keep only their first character.
        if (entry[0] != query[0] || entry[1] != query[1])
            continue;
        long difference = 0;
        // Each character's distance becomes one decimal place, so early differences weigh more:
        // for "AB12", the entry "AB15" scores 3 and "AB22" scores 10. Comparison stops at the end
        // of the query, so "AB12X" scores 0. At 1000 the entry is dropped.
        for (std::size_t k = 1; query[k] != '\0' && k < kPartNumberLength && difference < 1000; ++k)
            difference =
                10 * difference + std::abs(static_cast<int>(query[k]) - static_cast<int>(entry[k]));
        if (difference >= 1000)
            continue;
        if (print != 0 && found.size() < 10)
            legacy_output::Console("%4d: %12s and %12s differ by %4d\n",
                                   static_cast<int>(found.size()), query, entry,
                                   static_cast<int>(difference));
        found.emplace_back(static_cast<int>(difference), slot);
    }
    std::stable_sort(found.begin(), found.end(), [](auto a, auto b) { return a.first < b.first; });
    const int count = std::min<int>(static_cast<int>(found.size()), 5);
    for (int k = 0; k < count; ++k)
    {
        const PartNumberEntry& e = part_number_table[found[static_cast<std::size_t>(k)].second];
        if (partNumbers != nullptr)
            partNumbers->emplace_back(View(e.name));
        // An entry without a valid type adds an empty string, which keeps the returned lists in
        // step with each other.
        if (typeNames != nullptr)
            typeNames->push_back(e.type_index >= 0 && e.type_index < n_dev_types
                                     ? std::string(View(dev_types[e.type_index].name))
                                     : std::string());
        if (scores != nullptr)
            scores->push_back(found[static_cast<std::size_t>(k)].first);
    }
    return count;
}

// Adds params[0] + 3 * params[1] for each named type, so values of 145 and 100 contribute 445. The
// order of the types has no influence, and changes to other parameters or to a name that stays
// non-empty do not show.
long library_checksum()
{
    long sum = 0;
    for (int i = 0; dev_types != nullptr && i < n_dev_types; ++i)
        if (dev_types[i].name[0] != '\0')
            sum += dev_types[i].params[0] + 3L * dev_types[i].params[1];
    return sum;
}

int show_type_list(std::vector<std::string>* list)
{
    std::vector<std::pair<long, int>> keyed;
    for (int i = 0; dev_types != nullptr && i < std::min(n_dev_types, kMaxDevTypes) &&
                    keyed.size() < kMaxTypesFromFile;
         ++i)
    {
        const char* n = dev_types[i].name;
        if (n[0] == '\0')
            continue;
        signed char ch[6] = {};
        for (int k = 0; k < 6 && n[k] != '\0'; ++k)
            ch[k] = static_cast<signed char>(n[k]);
        for (int k = 1; k < 6; ++k)
            if (n[k - 1] == '\0')
                ch[k] = 0;
        // The first character weighs most and the fifth and sixth very little: "r1" gives
        // 1144900000 and "r2" gives 1145000000. Six characters of code 127 give about 1.28
        // billion, which still fits a 32-bit long. Names with equal keys keep their table order.
        const long key =
            (ch[3] + 40L * ch[2] + 4000L * ch[1] + 400000L * ch[0]) * 25 + 3 * ch[4] + ch[5];
        keyed.emplace_back(key, i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](auto a, auto b) { return a.first < b.first; });
    if (list != nullptr)
    {
        list->clear();
        for (const auto& [key, i] : keyed)
        {
            const std::string name(View(dev_types[i].name));
            char mark = ' ';
            // The mark A for an alternative takes precedence over O for an odd type, and a link
            // that gives no answer counts as not found.
            if (inspection_run_link().FindPrimaryAlternative(name).value_or(-1) >= 0)
                mark = 'A';
            else if (cad_link().FindOddType(name).value_or(-1) >= 0)
                mark = 'O';
            list->push_back(Format("%-10s %c", name.c_str(), mark));
        }
    }
    return static_cast<int>(keyed.size());
}

// Clears a fixed set of parameters and keeps the others, among them params[0] and params[1], which
// library_checksum uses. The lookup comes first, so an unknown name changes nothing.
int zero_type_params(const char* name)
{
    const int index = name != nullptr ? find_dev_type(name) : kLibraryNotFound;
    if (index < 0)
    {
        legacy_output::Console("\nParameters NOT zeroed for type [ %s ]\n",
                               name != nullptr ? name : "");
        return kLibraryNotFound;
    }
    int* p = dev_types[index].params;
    for (int k : {9, 10, 16, 37, 38, 39, 40, 41, 45, 49, 50, 51, 52, 53, 54, 55, 56})
        p[k] = 0;
    return index;
}

int set_param16_for_letter(char letter, int value)
{
    int changed = 0;
    for (int i = 0; dev_types != nullptr && i < n_dev_types; ++i)
    {
        // Deleted types have an empty name whose first character is '\0'; excluding that letter
        // keeps them from being changed and counted.
        if (dev_types[i].name[0] != letter || letter == '\0')
            continue;
        dev_types[i].params[16] = value;
        ++changed;
    }
    legacy_output::Console("\n%d Components changed out of %d\n", changed, n_dev_types);
    const TypeLookupCounts counts = type_lookup_counts();
    // Guards the division below when no search has been made. The average is a whole number: 10
    // comparisons in 4 searches print as 2.
    if (counts.lookups > 0)
        legacy_output::Console(
            "\n%ld Type searches, with %ld iterations in total, %ld on average\n", counts.lookups,
            counts.comparisons, counts.comparisons / counts.lookups);
    inspection_run_link().SleepSeconds(2);
    return changed;
}
