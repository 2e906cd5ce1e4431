#pragma once
// The flat exchange records of the package library: what the inspection
// code and the lead-to-pad coverage editor hand in and get back. Names are
// cut to their fields (29 characters, the pad record's class 19).

#include "engine/board/legacy/footprint/LeadInfo.h"
#include "engine/board/legacy/footprint/PadInfo.h"

#include <array>
#include <cstdint>

struct PadInfoRecord
{
    char ComponentName[30];
    char Key[30];
    char AuxName[30];
    char GroupName[30];
    std::int32_t SizeX, SizeY, Pitch, PitchX, PitchY;
    std::int32_t NPitch, SPitch, EPitch, WPitch;
    std::int32_t NPins, SPins, EPins, WPins;
    std::int32_t RowXDistance, RowYDistance;
    char PackageClass[20];
};

struct LeadInfoRecord
{
    char ComponentName[30];
    char Key[30];
    char AuxName[30];
    char GroupName[30];
    char PackageClass[30];
    std::int32_t SizeX, SizeY, Pitch, PitchX, PitchY;
    std::int32_t NPitch, SPitch, EPitch, WPitch;
    std::int32_t NPins, SPins, EPins, WPins;
    std::int32_t RowXDistance, RowYDistance;
};

// The fifteen values of a flat record in the library's order.
template <class FlatRecord>
std::array<std::int32_t, PadInfo::kValueCount> package_record_values(const FlatRecord& r)
{
    return {r.SizeX,  r.SizeY, r.Pitch, r.PitchX, r.PitchY, r.NPitch,       r.SPitch,      r.EPitch,
            r.WPitch, r.NPins, r.SPins, r.EPins,  r.WPins,  r.RowXDistance, r.RowYDistance};
}

// A library record from a flat one (its Key taken as given, not rebuilt),
// and a flat record from a library record.
PadInfo pad_info_from_record(const PadInfoRecord& record);
LeadInfo lead_info_from_record(const LeadInfoRecord& record);
void pad_info_to_record(const PadInfo& info, PadInfoRecord& record);
void lead_info_to_record(const LeadInfo& info, LeadInfoRecord& record);
