// The engineer's edits of the alternative-type table.

#include "engine/inspection/legacy/views/AlternativeTypeEdits.h"

#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/links/ViewRoadLink.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/DatabaseMaintenance.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/links/CadLink.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "engine/image/legacy/OlderConsoleTools.h"

#include <algorithm>
#include <cstdio>

namespace
{

// The position of a line is the mode number: the digit typed at the menu is stored as the mode, so
// the order of the lines must not change.
constexpr const char* kAltModeMenu[8] = {
    "Mode 0 = Missing",
    "Mode 1 = Missing + Polarity",
    "Mode 2 = Missing + XY_offset",
    "Mode 3 = Missing + Skew",
    "Mode 4 = Missing + Polarity  + XY_offset",
    "Mode 5 = Missing + Polarity  + Skew",
    "Mode 6 = Missing + XY_offset + Skew",
    "Mode 7 = All",
};
constexpr std::size_t kAltListBytes = 10000;

// A message of the edits: logged, shown framed by newlines, then left on
// the console for `seconds`.
void AltEditReport(int seconds, const std::string& text)
{
    SCAN_LOG("alternative_types", "%s", text.c_str());
    ConsolePrintf("\n%s\n", text.c_str());
    if (seconds > 0)
        view_road_link().SleepSeconds(seconds);
}

// A type picked from the type library; empty when no answer can come or the
// pick was left. Without a key source the list would wait minutes for a key
// nobody types.
std::string AltPickFromLibrary(const char* title)
{
    if (!console_input().HasKeySource())
        return {};
    ConsolePrintf("\n%s\n", title);
    return cad_link().SelectTypeFromList().value_or("");
}

// One of the record's alternatives picked by the engineer; empty when none.
std::string AltPickFromRecord(const AltTypeRecord& r, const char* title)
{
    // Position 0 of a record holds the primary, so a count below 2 means there is no alternative
    // to offer.
    if (!console_input().HasKeySource() || r.count < 2)
        return {};
    ConsolePrintf("\n%s\n", title);
    // The menu gets pointers into these copies, so the vector must not change between here and the
    // return of the selection.
    std::vector<std::string> names(r.names.begin() + 1, r.names.begin() + r.count);
    std::vector<char*> pointers;
    for (std::string& name : names)
        pointers.push_back(name.data());
    // The null pointer ends the list for the menu; it is not part of the count passed along.
    pointers.push_back(nullptr);
    char chosen[32] = {};
    const int picked = sels(0, 2, pointers.data(), static_cast<int>(names.size()), 24, 10, chosen,
                            nullptr, nullptr);
    // The returned position decides, not the text in `chosen`. A negative or too large one counts
    // as no pick.
    if (picked < 0 || picked >= static_cast<int>(names.size()))
        return {};
    return names[static_cast<std::size_t>(picked)];
}

// Points into the record vector, so it is valid only until a record is added or erased. Null when
// the primary is not in the table.
AltTypeRecord* AltRecordFor(const std::string& primary)
{
    const int index = find_primary_alternative(primary);
    return index < 0 ? nullptr : &alternative_types().records[static_cast<std::size_t>(index)];
}

// To be called once a record has its final contents, because the lighting marks are worked out
// again from the table here.
void AltRecordChanged()
{
    alternative_types().changed = true;
    mark_alternatives_with_lighting_flags();
}

} // namespace

// Asks again on any other key until a digit from 0 to 7 comes; '5' gives 5. A negative key means
// that no answer can come and gives -1, which keeps the loop from running for ever.
int choose_failure_mode(const std::string& alternative)
{
    for (;;)
    {
        ConsolePrintf("\n      Select  Failure Modes Which Will Call this Alternative Type [%s]\n",
                      alternative.c_str());
        for (const char* line : kAltModeMenu)
            ConsolePrintf("%s\n", line);
        ConsolePrintf("Which mode do you want? 0 - 7 : ");
        const int key = console_getch();
        if (key < 0)
        {
            SCAN_LOG("choose_failure_mode", "no failure mode chosen for %s: aborted",
                     alternative.c_str());
            return -1;
        }
        if (key >= '0' && key <= '7')
            return key - '0';
    }
}

// Gives 1 when the alternative was stored, 0 when all the slots are taken by other names, and -1
// when the primary is unknown or no type or mode was chosen. A negative mode means that the
// engineer is asked for it.
int insert_alternative_type(const std::string& primaryText, const std::string& alternativeText,
                            int mode)
{
    const std::string primary = cut_alternative_type_name(primaryText);
    AltTypeRecord* r = AltRecordFor(primary);
    SCAN_LOG("insert_alternative_type", "Alter: IAT Pt= <%s>, At=<%s>, I=%d", primary.c_str(),
             alternativeText.c_str(), find_primary_alternative(primary));
    if (r == nullptr)
        return -1;
    std::string alternative = cut_alternative_type_name(alternativeText);
    if (alternative.empty())
    {
        // An empty name asks the engineer. Without a key source the pick is empty as well, and the
        // insertion ends with -1.
        alternative = cut_alternative_type_name(AltPickFromLibrary("Select Type To Insert"));
        if (alternative.empty())
        {
            SCAN_LOG("insert_alternative_type", "Error: new alternative type [ %s ] does not exist",
                     alternative.c_str());
            return -1;
        }
    }
    SCAN_LOG("insert_alternative_type", "Alter: New Type= <%s>", alternative.c_str());
    // Takes the first slot that is empty or already holds this name. With A and B stored,
    // inserting B again only replaces its mode at slot 2, while C goes to slot 3. This relies on
    // deletion leaving no gaps, since an empty slot ahead of B would otherwise store it twice.
    for (int k = 1; k < kAltNamesPerRecord; ++k)
    {
        std::string& slot = r->names[static_cast<std::size_t>(k)];
        if (!slot.empty() && slot != alternative)
            continue;
        // Asked only after a slot was found, so that a full record does not put a needless
        // question to the engineer.
        if (mode < 0)
            mode = choose_failure_mode(alternative);
        // Leaves before the slot is written, so an aborted choice changes nothing in the record.
        if (mode < 0)
            return -1;
        slot = alternative;
        // A mode above 7 is stored as 7.
        r->modes[static_cast<std::size_t>(k)] = std::clamp(mode, 0, 7);
        // The larger value is kept, because replacing slot 1 of a record with count 3 must not cut
        // off slot 2.
        r->count = std::max(r->count, k + 1);
        AltRecordChanged();
        AltEditReport(0, legacy_text::Format("Alternative type %12s added at %2d %d for PT %12s",
                                             alternative.c_str(), k, mode, primary.c_str()));
        return 1;
    }
    return 0;
}

// Gives 1 when the alternative was removed, and -1 when the primary or the alternative is not
// found or nothing was picked.
int delete_alternative_type(const std::string& primaryText, const std::string& alternativeText)
{
    // Held through the pick as well, so that the record pointer taken below is not made stale by
    // another holder of the lock.
    const auto held = lock_alternative_types();
    const std::string primary = cut_alternative_type_name(primaryText);
    AltTypeRecord* r = AltRecordFor(primary);
    if (r == nullptr)
        return -1;
    std::string alternative = cut_alternative_type_name(alternativeText);
    if (alternative.empty())
        alternative = AltPickFromRecord(*r, "Select Type To Delete");
    for (int k = 1; k < r->count && !alternative.empty(); ++k)
    {
        if (r->names[static_cast<std::size_t>(k)] != alternative)
            continue;
        // Saved for the message, because the shift below overwrites this slot.
        const int mode = r->modes[static_cast<std::size_t>(k)];
        // Closes the gap: deleting slot 1 of A, B, C leaves B, C. Names and modes must move
        // together, and both the count and the insertion rely on the used slots being contiguous.
        for (int j = k; j + 1 < kAltNamesPerRecord; ++j)
        {
            r->names[static_cast<std::size_t>(j)] = r->names[static_cast<std::size_t>(j) + 1];
            r->modes[static_cast<std::size_t>(j)] = r->modes[static_cast<std::size_t>(j) + 1];
        }
        // The shift leaves the last slot as a copy of the one before it, so it is emptied and its
        // mode set back to 7.
        r->names[kAltNamesPerRecord - 1].clear();
        r->modes[kAltNamesPerRecord - 1] = 7;
        r->count -= 1;
        AltRecordChanged();
        AltEditReport(1, legacy_text::Format("Alternative type %12s deleted at %2d %d for PT %12s",
                                             alternative.c_str(), k, mode, primary.c_str()));
        return 1;
    }
    return -1;
}

// Gives the index the record had, so 0 is a success and only a negative value means not found.
int delete_primary_alternative(const std::string& primaryText)
{
    const auto held = lock_alternative_types();
    const std::string primary = cut_alternative_type_name(primaryText);
    const int index = find_primary_alternative(primary);
    if (index < 0)
    {
        AltEditReport(2,
                      legacy_text::Format("Error: Primary Alternative Type [ %s ] Does Not Exist",
                                          primary.c_str()));
        return -1;
    }
    AlternativeTypesState& s = alternative_types();
    // Later records move down by one, which makes indices and record pointers taken before this
    // line stale.
    s.records.erase(s.records.begin() + index);
    AltRecordChanged();
    return index;
}

// Gives the index of the new record, -1 when nothing was picked or the type is already a primary,
// and -2 when the table is full.
int insert_primary_alternative(const std::string& defaultType)
{
    const auto held = lock_alternative_types();
    AlternativeTypesState& s = alternative_types();
    SCAN_LOG("insert_primary_alternative", "default type %s", defaultType.c_str());
    const std::string type =
        cut_alternative_type_name(AltPickFromLibrary("Select Primary Type To Insert"));
    if (type.empty())
    {
        AltEditReport(2, "Error: Primary Alternative Type Insertion Aborted");
        return -1;
    }
    // A second record under the same name would make the lookup by primary ambiguous.
    if (find_primary_alternative(type) >= 0)
    {
        AltEditReport(2,
                      legacy_text::Format("Error: Primary Alternative Type [ %s ] Already Exists",
                                          type.c_str()));
        return -1;
    }
    if (s.records.size() >= kMaxAltRecords)
    {
        AltEditReport(2, "Error: Primary Alternative Type Table Overlfow");
        return -2;
    }
    AltTypeRecord r;
    r.names[0] = type;
    s.records.push_back(r);
    AltRecordChanged();
    // New records go to the end, so the last index is the new one.
    const int index = static_cast<int>(s.records.size()) - 1;
    SCAN_LOG("insert_primary_alternative", "Alter Adding primary <%s> at i=%d, MA= %d",
             type.c_str(), index, kMaxAltRecords);
    return index;
}

// One line per record: the primary padded to 15 characters, then each alternative with its mode.
// The lock is held until the lines are complete, so they show one state of the table.
std::vector<std::string> list_alternatives()
{
    const auto held = lock_alternative_types();
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    char field[64];
    for (const AltTypeRecord& r : alternative_types().records)
    {
        std::snprintf(field, sizeof field, "%-15s ", r.names[0].c_str());
        std::string line = field;
        for (int k = 1; k < r.count; ++k)
        {
            std::snprintf(field, sizeof field, "%13s %d",
                          r.names[static_cast<std::size_t>(k)].c_str(),
                          r.modes[static_cast<std::size_t>(k)]);
            line += field;
        }
        // The list's buffer holds 10000 bytes; lines beyond it are left off.
        if (bytes + line.size() + 1 > kAltListBytes)
            break;
        SCAN_LOG("list_alternatives", "Adding [%s] to alters", line.c_str());
        // One byte more than the text is counted for each line: lines of 99 characters take 100
        // each, so exactly 100 of them fit.
        bytes += line.size() + 1;
        lines.push_back(std::move(line));
    }
    // An empty table still gives one line, so a caller can rely on the list having a first entry.
    if (lines.empty())
        lines.emplace_back("-");
    return lines;
}

// Gives the number of types copied, 0 when the primary is unknown, or -1 at the first failed load
// or save. Types copied before a failure are not taken back.
int copy_alternative_types_to_library(const std::string& target, const std::string& source,
                                      const std::string& primary)
{
    const int index = find_primary_alternative(cut_alternative_type_name(primary));
    if (index < 0)
        return 0;
    // A copy: the record stays as it is while the libraries are swapped.
    const AltTypeRecord r = alternative_types().records[static_cast<std::size_t>(index)];
    int copied = 0;
    for (int k = 1; k < r.count; ++k)
    {
        const std::string& type = r.names[static_cast<std::size_t>(k)];
        if (type.empty())
            continue;
        const int answer = confirm_type_replace(type.c_str(), "secondary");
        if (answer == 0)
            continue;
        // Answer 0 skips the type and 2 saves the loaded library first. The save must come before
        // the load below, which brings in the source library.
        if (answer == 2 && save_component_library() < 0)
            return -1;
        // The source has to be loaded when the type is saved, since the save is given only the
        // type's name and the target.
        if (load_component_library(source) < 0)
            return -1;
        const int saved = save_types_to_database(type.c_str(), target);
        // The load stands first in the condition, so the target is loaded again even when the save
        // failed.
        if (load_component_library(target) < 0 || saved < 0)
            return -1;
        ++copied;
    }
    return copied;
}

// Adds the primary when it is missing and then gives the result of insert_alternative_type; -2
// means that the table had no room for a new primary.
int add_primary_alternative(const std::string& primaryText, const std::string& alternative,
                            int mode)
{
    AlternativeTypesState& s = alternative_types();
    const std::string primary = cut_alternative_type_name(primaryText);
    if (find_primary_alternative(primary) < 0)
    {
        // Checked only for a new primary, so an existing one can still get alternatives when the
        // table is full.
        if (s.records.size() >= kMaxAltRecords)
        {
            SCAN_LOG("add_primary_alternative",
                     "Error: Primary Alternative Type Table Overlfow for <%s>", primary.c_str());
            return -2;
        }
        AltTypeRecord r;
        r.names[0] = primary;
        s.records.push_back(r);
        SCAN_LOG("add_primary_alternative", "Alter Adding primary <%s> at i=%zu, MA= %d",
                 primary.c_str(), s.records.size() - 1, kMaxAltRecords);
    }
    return insert_alternative_type(primary, alternative, mode);
}

// An empty alternative removes the whole primary record and gives its former index; otherwise one
// alternative is removed, with 1 or -1. A primary that is not in the table gives 0.
int apply_alternative_command(const std::string& primary, const std::string& alternative)
{
    // The delete functions take the same lock again while it is held here, so the lock must allow
    // nesting within one thread.
    const auto held = lock_alternative_types();
    if (find_primary_alternative(primary) < 0)
        return 0;
    if (alternative.empty())
        return delete_primary_alternative(primary);
    return delete_alternative_type(primary, alternative);
}
