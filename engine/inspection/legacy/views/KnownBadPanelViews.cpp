// Known bad panels, partial components and critical types.

#include "engine/inspection/legacy/views/KnownBadPanelViews.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace
{

// One list shared by load_critical_types, which refills it, and critical_types, which hands it
// out.
std::vector<std::string>& CriticalTypeList()
{
    static std::vector<std::string> types;
    return types;
}

// A number outside the table counts as not bad, so callers may pass a computed panel number
// unchecked.
bool KnownPanelIsBad(int panel)
{
    const auto held = lock_known_bad_panels();
    const PanelState& p = scan_context().panels;
    return panel >= 0 && panel < kKnownBadEntries &&
           p.knownBad[static_cast<std::size_t>(panel)] != 0;
}

// The leading number of a component name (at most 10 digits, 0-255).
int LeadingPanelNumber(const char* name)
{
    // Ten digits can exceed a 32-bit int, hence long long before the clamp. "12_R5" gives 12,
    // "300" gives 255, and a name without a leading digit gives 0.
    long long n = 0;
    for (int i = 0; i < 10 && std::isdigit(static_cast<unsigned char>(name[i])) != 0; ++i)
        n = n * 10 + (name[i] - '0');
    return static_cast<int>(std::clamp<long long>(n, 0, 255));
}

// Shifts the number in the name to the table's numbering: if min_block_number() is 0 and
// get_first_panel_number() is 1, "3_R5" is entry 2.
int ComponentKnownPanel(const char* name)
{
    return LeadingPanelNumber(name) + min_block_number() - get_first_panel_number();
}

} // namespace

void set_known_bad_panel(int panel, int value)
{
    if (panel < 0 || panel >= kKnownBadEntries)
    {
        SCAN_LOG("set_known_bad_panel", "panel %d is outside the table: not set", panel);
        return;
    }
    const auto held = lock_known_bad_panels();
    scan_context().panels.knownBad[static_cast<std::size_t>(panel)] = value;
}

// Returns 1 only when nothing in the view lies outside a bad panel. A row index outside the row
// table counts against it.
int view_has_all_bad_panels(int view)
{
    if (view < 0 || view >= c_view || view_table == nullptr)
        return 0;
    const ViewRecord& v = view_table[view];
    // A view without rows is judged by its own panel number. The loop below then has nothing to
    // check, and the result is 1.
    if (v.row_count <= 0)
    {
        if (v.panel < 0 || !KnownPanelIsBad(v.panel))
            return 0;
    }
    for (int r = v.first_row; r < v.first_row + v.row_count; ++r)
        if (r < 0 || r >= c_row || !KnownPanelIsBad(ComponentKnownPanel(row_table[r].name)))
            return 0;
    SCAN_LOG("view_has_all_bad_panels", "QM BP View %3d of %d rows is all bad, DPO= %d, Panel=%d",
             view, v.row_count, min_block_number(), v.panel);
    return 1;
}

int component_is_in_a_bad_panel(const char* name)
{
    const int autoBad = older_config().autoBadPanel;
    const int maxBad = scan_context().panels.maxBadPanels;
    SCAN_LOG("component_is_in_a_bad_panel",
             "name = %s, auto_bad_panel = %d, max_bad_panels = %d, device_panel_offset = %d", name,
             autoBad, maxBad, min_block_number());
    // The check applies only with the automatic setting on and at least two panels allowed;
    // otherwise the table is not consulted and the answer is 0.
    if (autoBad < 1 || maxBad < 2)
        return 0;
    const int panel = ComponentKnownPanel(name);
    if (KnownPanelIsBad(panel))
    {
        SCAN_LOG("component_is_in_a_bad_panel", "panel = %d, returning 1", panel);
        return 1;
    }
    SCAN_LOG("component_is_in_a_bad_panel", "panel = %d, component not in a bad panel, returning 0",
             panel);
    return 0;
}

// Writes one character per panel and returns the length. With panels 1 to 4 and only panel 2 bad,
// the text is "-X--" and the result 4.
int known_bad_panels_text(char* buf, int size)
{
    if (buf == nullptr || size < 1)
        return -1;
    // Emptied before the settings are checked, so a caller that gets -1 for a switched-off feature
    // still holds a valid empty string.
    buf[0] = '\0';
    const int maxBad = scan_context().panels.maxBadPanels;
    if (older_config().autoBadPanel <= 0 || maxBad <= 1)
        return -1;
    int n = 0;
    // The limit is on the panel number, not on n. With numbering from 0 or above, n never passes
    // panel, which leaves room for the terminator.
    for (int panel = min_block_number(); panel <= maxBad && panel < size - 1; ++panel)
        buf[n++] = KnownPanelIsBad(panel) ? 'X' : '-';
    buf[n] = '\0';
    return n;
}

int has_partial_components(int view)
{
    if (view < 0 || view >= c_view || view_table == nullptr)
        return 0;
    const ViewRecord& v = view_table[view];
    // Rows outside the table are skipped here, whereas view_has_all_bad_panels gives up on them.
    // One underscore anywhere in a name is enough.
    for (int r = v.first_row; r < v.first_row + v.row_count; ++r)
        if (r >= 0 && r < c_row && std::strchr(row_table[r].name, '_') != nullptr)
        {
            SCAN_LOG("has_partial_components", "view has large components, returning 1");
            return 1;
        }
    SCAN_LOG("has_partial_components", "no large comps in view, returning 0");
    return 0;
}

// Refills the list from the file. The result is 0 in every case, so it cannot tell a missing file
// from a loaded one; a missing file leaves the list empty.
int load_critical_types()
{
    std::vector<std::string>& types = CriticalTypeList();
    types.clear();
    const auto lines = legacy_files::ReadLines("data/CriticalTypes.txt", 191);
    if (!lines)
    {
        ConsolePrintf("NO CriticalTypes File!\n");
        return 0;
    }
    for (const std::string& line : *lines)
    {
        // Only lines starting with 't' carry a type.
        if (line.empty() || line[0] != 't')
            continue;
        // Skips the tag and the character after it, then takes the first word: "t R0603 x" gives
        // "R0603". A line with nothing there is passed over.
        std::istringstream words(line.size() > 2 ? line.substr(2) : std::string());
        std::string type;
        if (!(words >> type))
            continue;
        if (types.size() >= kMaxCriticalTypes)
        {
            SCAN_LOG("load_critical_types", "no room for critical type %s: ignored", type.c_str());
            continue;
        }
        // Longer names are cut to 79 characters, so a comparison with the full name would not
        // match.
        types.push_back(type.substr(0, 79));
    }
    return 0;
}

// A reference to the live list, not a copy: a later load_critical_types changes what the holder
// sees.
const std::vector<std::string>& critical_types()
{
    return CriticalTypeList();
}
