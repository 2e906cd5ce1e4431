/*
 * Converts a raw-scan saving count between inspections and panel scans through the board's panel
 * count; without a board or real local fiducials the count passes unchanged.
 */
#include "engine/cominterfaces/inspect/ScanSaveCounts.h"

#include "engine/board/BoardInfo.h"

#include <algorithm>
#include <climits>

namespace
{

bool CountsPerPanel(const BoardInfo* board)
{
    return board != nullptr && board->RealLocalFiducials;
}

} // namespace

int ScanSaveCountToKeep(int requested, const BoardInfo* board)
{
    if (!CountsPerPanel(board))
        return requested;
    // Multiplied in 64 bits before the clamp: 2,000,000,000 requested on 4 panels keeps INT_MAX.
    const long long kept =
        static_cast<long long>(requested) * static_cast<long long>(board->Panels.size());
    return static_cast<int>(std::clamp<long long>(kept, INT_MIN, INT_MAX));
}

std::optional<int> ScanSaveCountToReport(int kept, const BoardInfo* board)
{
    if (!CountsPerPanel(board))
        return kept;
    const auto panels = static_cast<long long>(board->Panels.size());
    if (panels == 0)
        return std::nullopt;
    // Truncates: 7 kept on 3 panels reports 2.
    return static_cast<int>(kept / panels);
}
