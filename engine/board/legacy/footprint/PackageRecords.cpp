/*
 * Converts between the flat exchange records and the library's PadInfo and LeadInfo objects,
 * member by member. One template per direction holds the copying for both record types, so the
 * public functions only pick the types. Names pass through the name numbers and values through the
 * value numbers, which keeps the differing member layouts of the two flat records out of the
 * conversion.
 */
#include "engine/board/legacy/footprint/PackageRecords.h"

#include "engine/board/legacy/LegacyText.h"

namespace
{

// Info stands first because it cannot be deduced: callers name it, and FlatRecord follows from the
// argument.
template <class Info, class FlatRecord> Info InfoFromRecord(const FlatRecord& r)
{
    using legacy_text::View;
    Info info;
    info.SetName(PadInfo::kComponentName, View(r.ComponentName));
    info.SetName(PadInfo::kKey, View(r.Key));
    info.SetName(PadInfo::kAuxName, View(r.AuxName));
    info.SetName(PadInfo::kGroupName, View(r.GroupName));
    info.SetName(PadInfo::kPackageClass, View(r.PackageClass));
    info.SetValues(package_record_values(r));
    return info;
}

template <class FlatRecord> void InfoToRecord(const PadInfo& info, FlatRecord& r)
{
    legacy_text::Copy(r.ComponentName, info.Name(PadInfo::kComponentName));
    legacy_text::Copy(r.Key, info.Name(PadInfo::kKey));
    legacy_text::Copy(r.AuxName, info.Name(PadInfo::kAuxName));
    legacy_text::Copy(r.GroupName, info.Name(PadInfo::kGroupName));
    legacy_text::Copy(r.PackageClass, info.Name(PadInfo::kPackageClass));
    // The order must match package_record_values and PadInfo::ValueNumber, because value n goes to
    // fields[n - 1]: n = 10 (kNPins) writes NPins.
    std::int32_t* fields[PadInfo::kValueCount] = {
        &r.SizeX,  &r.SizeY,  &r.Pitch,  &r.PitchX,       &r.PitchY,
        &r.NPitch, &r.SPitch, &r.EPitch, &r.WPitch,       &r.NPins,
        &r.SPins,  &r.EPins,  &r.WPins,  &r.RowXDistance, &r.RowYDistance};
    for (int n = 1; n <= PadInfo::kValueCount; ++n)
        *fields[n - 1] = info.Value(n);
}

} // namespace

PadInfo pad_info_from_record(const PadInfoRecord& record)
{
    return InfoFromRecord<PadInfo>(record);
}

LeadInfo lead_info_from_record(const LeadInfoRecord& record)
{
    return InfoFromRecord<LeadInfo>(record);
}

void pad_info_to_record(const PadInfo& info, PadInfoRecord& record)
{
    InfoToRecord(info, record);
}

void lead_info_to_record(const LeadInfo& info, LeadInfoRecord& record)
{
    InfoToRecord(info, record);
}
