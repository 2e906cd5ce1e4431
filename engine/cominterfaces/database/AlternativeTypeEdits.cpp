// The alternative-types table as the device editor edits it: primaries with
// up to four alternatives each and a failure mode per name, saved to the
// file it was loaded from.

#include "engine/cominterfaces/database/CIDatabase.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/frame/log/Log.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"

#include <algorithm>

namespace
{

// The editor keeps at most this many primaries.
constexpr std::size_t kMaxPrimaries = 65;
// Highest failure mode a name can carry. Insertion clamps to 0..7, so a mode of 9 is stored as 7,
// and deletion writes this value into the place it vacates.
constexpr int kLastMode = 7;

// Cuts the name before the lookup, as the insert methods cut what they store, so an overlong name
// still finds its entry. The pointer leads into the records vector: use it only under the table
// lock, and not after a record has been added or erased. Null when no primary matches.
AltTypeRecord* EntryOf(const std::string& primary)
{
    const int index = find_primary_alternative(cut_alternative_type_name(primary));
    return index < 0 ? nullptr : &alternative_types().records[static_cast<std::size_t>(index)];
}

// Logged and printed on the message list.
template <class... Args> void Report(const char* function, const char* format, Args... args)
{
    // The same arguments feed two printf-style calls, so pass strings as c_str(), not as
    // std::string.
    LogMessage(function, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, args...);
    legacy_output::Console(format, args...);
    legacy_output::Console("\n");
}

// Declared early because DeleteAlternativeType calls it above its definition; the unnamed
// namespace further down is the same one.
bool DeleteOneAlternative(const std::string& sSecondary, const std::string& sPrimary);

} // namespace

int CIDatabase::GetListOfPrimaryTypes(std::vector<std::string>* vAlternates)
{
    const auto held = lock_alternative_types();
    vAlternates->clear();
    for (const AltTypeRecord& r : alternative_types().records)
    {
        // A table holding more than 65 records is shortened only in this list; the records
        // themselves stay.
        if (vAlternates->size() == kMaxPrimaries)
            break;
        vAlternates->push_back(r.names[0]);
    }
    return 0;
}

int CIDatabase::InsertPrimaryAlternativeType(const std::string& sPrimary)
{
    const auto held = lock_alternative_types();
    AlternativeTypesState& table = alternative_types();
    const std::string primary = cut_alternative_type_name(sPrimary);
    // An empty name, an existing primary and a full table are all passed over silently with 0.
    // With 64 records one more fits, with 65 none.
    if (primary.empty() || EntryOf(primary) != nullptr || table.records.size() >= kMaxPrimaries)
        return 0;
    AltTypeRecord entry;
    // Place 0 belongs to the primary itself; alternatives start at place 1.
    entry.names[0] = primary;
    entry.modes[0] = 0;
    table.records.push_back(entry);
    table.changed = true;
    return 0;
}

int CIDatabase::GetSecondaryTypes(const std::string& sPrimary,
                                  std::vector<std::string>* vAlternates,
                                  std::vector<std::int32_t>* vMasks)
{
    const auto held = lock_alternative_types();
    vAlternates->clear();
    vMasks->clear();
    const AltTypeRecord* entry = EntryOf(sPrimary);
    if (entry == nullptr)
        return 0;
    // The count includes the primary, so a count of 3 means places 1 and 2. Empty places are
    // skipped, so a position in the returned lists need not equal the place in the record.
    for (int k = 1; k < entry->count && k < kAltNamesPerRecord; ++k)
    {
        const auto place = static_cast<std::size_t>(k);
        if (entry->names[place].empty())
            continue;
        vAlternates->push_back(entry->names[place]);
        vMasks->push_back(entry->modes[place]);
    }
    return 0;
}

// The interface names the first argument the secondary, but the device
// editor passes the primary first: the engine has always read it so.
int CIDatabase::InsertAlternativeType(const std::string& sSecondary, const std::string& sPrimary,
                                      int mode)
{
    const auto held = lock_alternative_types();
    // From here on the names follow the real order of the arguments; sSecondary must not be read
    // as the alternative.
    const std::string& primary = sSecondary;
    const std::string alternative = cut_alternative_type_name(sPrimary);
    AltTypeRecord* entry = EntryOf(primary);
    if (entry == nullptr || alternative.empty())
        return 0;
    int place = 1;
    // An alternative already listed keeps its place, so inserting it again only replaces its mode.
    // Otherwise the first empty place is taken, or the one just past the end: with a count of 3
    // and places 1 and 2 filled, the new name goes to place 3 and the count becomes 4.
    const auto own =
        std::find(entry->names.begin() + 1, entry->names.begin() + entry->count, alternative);
    if (own != entry->names.begin() + entry->count)
        place = static_cast<int>(own - entry->names.begin());
    else
        while (place < entry->count && !entry->names[static_cast<std::size_t>(place)].empty())
            ++place;
    // Logged before the limit is tested, so an insertion refused for lack of room leaves this line
    // too.
    LogMessage("InsertAlternativeType", "general", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "Alter: IAT Pt= <%s>, At=<%s>, I=%d", entry->names[0].c_str(), alternative.c_str(),
               place);
    if (place >= kAltNamesPerRecord)
        return 0;
    const int clamped = std::clamp(mode, 0, kLastMode);
    entry->names[static_cast<std::size_t>(place)] = alternative;
    entry->modes[static_cast<std::size_t>(place)] = clamped;
    // Filling a gap or replacing a mode must not shorten the record: with a count of 4 and place
    // 2, the count stays 4.
    entry->count = std::max(entry->count, place + 1);
    alternative_types().changed = true;
    Report("InsertAlternativeType", "Alternative type %12s added at %2d %d for PT %12s",
           alternative.c_str(), place, clamped, entry->names[0].c_str());
    return 0;
}

int CIDatabase::DeletePrimaryAlternativeType(const std::string& sPrimary)
{
    {
        // Held only inside this block, so the error report and the two-second wait below do not
        // keep others from the table.
        const auto held = lock_alternative_types();
        AlternativeTypesState& table = alternative_types();
        const int index = find_primary_alternative(cut_alternative_type_name(sPrimary));
        if (index >= 0)
        {
            table.records.erase(table.records.begin() + index);
            table.changed = true;
            return 0;
        }
    }
    Report("DeletePrimaryAlternativeType", "Error: Primary Alternative Type [ %s ] Does Not Exist",
           sPrimary.c_str());
    inspection_run_link().SleepSeconds(2);
    return 0;
}

int CIDatabase::DeleteAlternativeType(const std::string& sSecondary, const std::string& sPrimary)
{
    // The helper has released the table lock by the time of this wait. The wait follows a
    // successful deletion; a name that was not found returns at once without a message.
    if (DeleteOneAlternative(sSecondary, sPrimary))
        inspection_run_link().SleepSeconds(1);
    return 0;
}

namespace
{

// Removes the alternative of the primary, the later ones moving up; true
// when it was there.
bool DeleteOneAlternative(const std::string& sSecondary, const std::string& sPrimary)
{
    const auto held = lock_alternative_types();
    AltTypeRecord* entry = EntryOf(sPrimary);
    const std::string alternative = cut_alternative_type_name(sSecondary);
    if (entry == nullptr)
        return false;
    for (int k = 1; k < entry->count && k < kAltNamesPerRecord; ++k)
    {
        const auto place = static_cast<std::size_t>(k);
        if (entry->names[place] != alternative)
            continue;
        // Reported before the shift, while this place still holds the deleted alternative's mode.
        Report("DeleteAlternativeType", "Alternative type %12s deleted at %2d %d for PT %12s",
               alternative.c_str(), k, entry->modes[place], entry->names[0].c_str());
        // The later alternatives move up one place, their modes with them.
        for (std::size_t next = place + 1; next < static_cast<std::size_t>(entry->count); ++next)
        {
            // With a count of 4, deleting place 1 moves 2 to 1 and 3 to 2; the count drops to 3
            // and place 3 is emptied.
            entry->names[next - 1] = entry->names[next];
            entry->modes[next - 1] = entry->modes[next];
        }
        // Lowered first, so that the count is then the index of the vacated last place.
        --entry->count;
        entry->names[static_cast<std::size_t>(entry->count)].clear();
        entry->modes[static_cast<std::size_t>(entry->count)] = kLastMode;
        alternative_types().changed = true;
        return true;
    }
    return false;
}

} // namespace

int CIDatabase::SaveAlternativeTypes()
{
    // The writer logs a file it cannot write.
    save_alternative_types(1);
    return 0;
}
