/*
 * Looks up, replaces and group-updates the records of the pad and lead tables. Each public method
 * passes its own table to a shared template, so pads and leads follow the same rules. Lookups go
 * by a key built from the component name, replacements by the record itself.
 */
#include "engine/board/legacy/footprint/PackageLibrary.h"

#include <cstring>
#include <vector>

PackageLibrary thePackageLibrary;

namespace
{

// A hit is copied into result, so the caller's reference does not point into the table, whose
// slots can move. The next lookup of that kind overwrites it.
template <class Record>
const Record& FindRecord(PackageTable<Record>& table, Record& result, const char* name)
{
    const std::string key = package_key(name);
    if (const Record* found = table.Find(key.c_str()))
    {
        result = *found;
        return result;
    }
    result.SetName(PadInfo::kComponentName, "");
    result.SetName(PadInfo::kAuxName, "");
    result.SetName(PadInfo::kGroupName, "");
    result.SetValues({});
    return result;
}

// An empty GroupName is a group like the others: it matches the active entries whose group is
// empty too.
template <class Record> void PropagateGroup(PackageTable<Record>& table, const Record& record)
{
    // The members are taken before the first replacement: a growth of the
    // table meanwhile re-orders the slots.
    std::vector<Record> members;
    for (const auto& slot : table.Slots())
        if (slot.state == PackageSlotState::Active &&
            std::strncmp(slot.record.Name(PadInfo::kGroupName), record.Name(PadInfo::kGroupName),
                         PadInfo::kNameSize) == 0)
            members.push_back(slot.record);
    for (Record& member : members)
    {
        member.SetValues(record.Values());
        table.Replace(member);
    }
}

} // namespace

// A null name gives the same key as an empty one, "prte".
std::string package_key(const char* componentName)
{
    return std::string(componentName != nullptr ? componentName : "") + "pr" + "te";
}

const PadInfo& PackageLibrary::FindPad(const char* name)
{
    return FindRecord(pads_, padResult_, name);
}

const LeadInfo& PackageLibrary::FindLead(const char* name)
{
    return FindRecord(leads_, leadResult_, name);
}

void PackageLibrary::ReplacePad(const PadInfo& record)
{
    pads_.Replace(record);
}

void PackageLibrary::ReplaceLead(const LeadInfo& record)
{
    leads_.Replace(record);
}

void PackageLibrary::UpdatePad(const PadInfo& record)
{
    ReplacePad(record);
    PropagatePadGroup(record);
}

void PackageLibrary::UpdateLead(const LeadInfo& record)
{
    ReplaceLead(record);
    PropagateLeadGroup(record);
}

void PackageLibrary::PropagatePadGroup(const PadInfo& record)
{
    PropagateGroup(pads_, record);
}

void PackageLibrary::PropagateLeadGroup(const LeadInfo& record)
{
    PropagateGroup(leads_, record);
}
