// What the board scan's links answer from the older view road: alternative
// types, the current component's type and the known-bad panels for the
// inspection run; error names and the classification of combined
// components for the older results.

#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/board/UnitBridges.h"
#include "engine/inspection/legacy/coverage/AreaCoverage.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "engine/inspection/legacy/views/KnownBadPanelViews.h"
#include "engine/inspection/legacy/views/SkipLists.h"

#include "engine/board/legacy/library/LibraryLookup.h"

#include <algorithm>

std::optional<int> BoardScanRunLink::LoadAlternativeTypes()
{
    // Held until the load has returned, so whoever takes the same lock sees the cleared flag and
    // the loaded table together.
    const auto held = lock_alternative_types();
    alternative_types().loadNeeded = false;
    return load_alternative_types();
}

std::optional<int> BoardScanRunLink::LoadTypeThresholds()
{
    return load_type_thresholds();
}

std::optional<int> BoardScanRunLink::LoadLeadPadFiles(const std::string& boardFile)
{
    return load_lead_pad_files(boardFile.c_str());
}

std::optional<std::string> BoardScanRunLink::AlternativeTypesFileName()
{
    return get_alternative_types_file_name();
}

std::optional<int> BoardScanRunLink::DeleteAlternative(const std::string& type)
{
    return delete_alternative(type);
}

std::optional<int> BoardScanRunLink::FindPrimaryAlternative(const std::string& type)
{
    return find_primary_alternative(type);
}

std::optional<bool> BoardScanRunLink::IsInAlternativeTable(const std::string& type)
{
    return tiat(type) != 0;
}

std::optional<int> BoardScanRunLink::SetCurrentComponentType(const std::string& type)
{
    // Only the type changes; the component's bakType, oldType and earlier results stay as they
    // were.
    scan_context().road.component.type = type;
    return 0;
}

bool BoardScanRunLink::SetBoardBadPanels(const std::vector<int>& flags, int checked)
{
    PanelState& panels = scan_context().panels;
    // One lock covers the flags and the panel limit, so a reader that takes it never sees new
    // flags with the old limit.
    const auto held = lock_known_bad_panels();
    // The shorter of the two lists sets the count: with 4 flags given, entries 0 to 3 are written
    // and the later ones keep their earlier values. Only bit 0 of a flag counts, so 3 is stored as
    // 1 and 2 as 0.
    const std::size_t n = std::min<std::size_t>(flags.size(), panels.knownBad.size());
    for (std::size_t i = 0; i < n; ++i)
        panels.knownBad[i] = flags[i] & 1;
    // Kept within 0 and the last index of the known-bad entries, whatever number the caller
    // checked.
    panels.maxBadPanels = std::clamp(checked, 0, kKnownBadEntries - 1);
    return true;
}

std::optional<int> BoardScanRunLink::FormatBadPanelText(char* buffer, int size)
{
    return known_bad_panels_text(buffer, size);
}

std::optional<bool> BoardScanRunLink::FindSkipEntry(const std::string& name)
{
    // The search answers with an index, so 0 is a hit and only a negative value means not found.
    return find_skip_entry(name) >= 0;
}

std::optional<int> BoardScanRunLink::ReloadSkipFile()
{
    return load_skip_file();
}

std::string ScanForResults::ErrorName(int flags, const std::string& type)
{
    // The table must be selected first: the name lookup that follows gets the flags alone and
    // cannot know the type.
    select_error_name_table(type);
    return first_error_name_or_ok(flags);
}

std::string ScanForResults::ErrorMaskText(int flags, const std::string& type)
{
    return error_mask_text(flags, type);
}

int ScanForResults::ClassifyCombined(const std::string& parent, const std::string& type,
                                     const int values[6])
{
    // The unit's paste measures are judged by the unit, not by the 2-D
    // limits of the older road.
    if (IsInspectionUnitActive() != 0)
        return 0;
    AlgResults results{};
    // The caller must supply six values; the results after them stay zero.
    std::copy_n(values, 6, results.begin());
    const int mask = classify_chip_cap(results, parent, type, 0);
    // A negative answer from the classification is turned into 0, so it reads as no error bits; a
    // mask of 5 passes unchanged.
    return std::max(mask, 0);
}
