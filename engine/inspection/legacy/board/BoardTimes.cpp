// The board entry's clock and texts: the inspection start and cycle time,
// the board's date/time text and the choice of the board's scales file.

#include "engine/inspection/legacy/board/BoardEntry.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/links/OlderStartupLinks.h"

#include <cstdio>

namespace
{

constexpr long kLongestCycleSeconds = 900;

} // namespace

// Clearing the cache makes the next board_cycle_time measure from this start; the previous cycle
// time is kept as its fallback.
std::time_t set_inspection_time()
{
    BoardEntryState& entry = scan_context().entry;
    entry.inspectionStartTime = static_cast<std::time_t>(current_time());
    entry.cachedCycleTime = 0;
    return entry.inspectionStartTime;
}

std::time_t get_inspection_start_time()
{
    return scan_context().entry.inspectionStartTime;
}

// The first nonzero answer is fixed for the board: asked at 40 seconds it gives 40, and asked
// again at 60 still 40. A 0 means nothing cached, so it is worked out again.
long board_cycle_time()
{
    BoardEntryState& entry = scan_context().entry;
    if (entry.cachedCycleTime != 0)
        return entry.cachedCycleTime;
    long cycle = current_time() - static_cast<long>(entry.inspectionStartTime);
    // 900 is accepted and 901 is not; a negative value arises when the clock was set back after
    // the start.
    if (cycle > kLongestCycleSeconds || cycle < 0)
        cycle = entry.previousCycleTime;
    entry.cachedCycleTime = cycle;
    entry.previousCycleTime = cycle;
    return cycle;
}

void set_board_date_time_now()
{
    scan_context().entry.boardDateTimeText = current_date_time();
}

std::string get_board_date_time_text(int kind)
{
    std::string text = scan_context().entry.boardDateTimeText;
    const size_t space = text.find(' ');
    switch (kind)
    {
    case 1:
        for (char& c : text)
            if (c == ' ')
                c = '_';
        return text;
    case 2:
    {
        if (space == std::string::npos)
            return "";
        // Skips a run of spaces, so the second word is found even after double blanks.
        const size_t start = text.find_first_not_of(' ', space);
        if (start == std::string::npos)
            return "";
        // With no later space find gives npos, and the huge count makes substr take the rest.
        return text.substr(start, text.find(' ', start) - start);
    }
    case 3:
        // Without a space this is the whole text.
        return text.substr(0, space);
    default:
        return text;
    }
}

void select_board_scale_file()
{
    // The stem is cut from a copy: the board keeps its view file's extension.
    std::string stem = get_view_file_name();
    // Cuts at the first dot: "ab.c.d" gives "ab", and a name without a dot stays whole.
    stem = stem.substr(0, stem.find('.'));
    char name[600];
    std::snprintf(name, sizeof name, "data\\scale%s%d@%s.wqn", stem.c_str(), get_scale_index(),
                  get_scale_name());
    set_scale_file(name);
    SCAN_LOG("select_board_scale_file", "scales file %s", name);
    // ReadScales takes no name, so the file must be set before it.
    older_paste_startup().ReadScales();
}
