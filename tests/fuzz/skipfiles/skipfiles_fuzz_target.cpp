// Feeds one input to the older view road's file readers: as a skip file,
// an alternative types file, a saved-image list, a type thresholds file,
// the error names and the critical types. None may crash or hang, and each table stays within its
// bounds.

#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/algorithms/TypeStats.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"
#include "engine/inspection/legacy/views/KnownBadPanelViews.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "fuzz/driver/FuzzWorkspace.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Passes the same text through each reader in turn, checking the tables a reader fills before the
// next one runs. These tables are global state that outlives the call, so several are reset first;
// otherwise a failure could depend on earlier inputs. Some readers take the text directly, while
// the error names and critical types are loaded from files that have to be written beforehand.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    skip_lists() = SkipListsState{};
    read_skip_text(text);
    // A reference to the live state, so the later reads show through it too.
    const SkipListsState& s = skip_lists();
    if (s.skips.size() > kMaxSkipEntries || s.leadLists.size() > kMaxLeadSkipLists ||
        s.leadStore.size() > kLeadSkipStoreChars || s.masks.size() > kMaxCompErrorMasks)
        std::abort();
    // An entry must stay strictly shorter than kSkipEntryChars, unlike the table counts above,
    // which may equal their limits.
    for (const std::string& entry : s.skips)
        if (entry.size() >= kSkipEntryChars)
            std::abort();
    std::string leads;
    // Each stored list must be found again under its own name, with at most 128 characters handed
    // back.
    for (const LeadSkipList& l : s.leadLists)
        if (get_lead_skip_list(l.name, leads, 20) < 0 || leads.size() > 128)
            std::abort();
    // What is written reads back the same.
    const std::string written = skip_file_text();
    // The tables are not cleared before this second read, so entries piling up on the old ones
    // would show in the comparison.
    read_skip_text(written);
    if (skip_file_text() != written)
        std::abort();

    read_alternative_types_text(text);
    for (const AltTypeRecord& r : alternative_types().records)
        if (r.count < 1 || r.count > kAltNamesPerRecord)
            std::abort();
    if (alternative_types().records.size() > kMaxAltRecords)
        std::abort();

    read_service_list_text(text);
    if (skip_lists().serviceImages.size() > kMaxServiceImages)
        std::abort();
    service_image_due(text.substr(0, 40), "fuzz.vew", static_cast<int>(size));
    (void)service_list_path(text.substr(0, 60));

    kyv::fuzz::WriteInput("data/error_names.txt", data, size);
    // Drops the names of the previous input before the new file is loaded.
    reset_error_names();
    if (load_error_names() > kErrorBits - 1)
        std::abort();
    for (const std::string& name : error_name_table().names[0])
        if (name.size() > kErrorNameChars)
            std::abort();
    type_stats() = TypeStatsState{};
    read_type_thresholds_text(text);
    if (type_stats().records.size() > kMaxTypeStats)
        std::abort();
    // split must lie below kPresenceBins, while goodEnd may equal it.
    for (const TypePresenceStats& r : type_stats().records)
        if (r.split < 0 || r.split >= kPresenceBins || r.goodEnd > kPresenceBins)
            std::abort();
    (void)type_thresholds_text();
    kyv::fuzz::WriteInput("data/CriticalTypes.txt", data, size);
    load_critical_types();
    if (critical_types().size() > kMaxCriticalTypes)
        std::abort();
    return 0;
}
