/*
 * Turns the records of the last published board result into the overlay's list, one entry per
 * record in the same order.
 */
#include "engine/inspection/BoardResultsForOverlay.h"

#include "engine/results/board/BoardResultPublisher.h"

std::optional<std::vector<OverlayLocationResult>> BoardResultsForOverlay::LocationResults()
{
    std::vector<OverlayLocationResult> results;
    const kyv::results::BoardResultPtr board = lastBoard_.Get();
    if (board == nullptr)
        return results;
    results.reserve(board->Records().size());
    for (const ResultRecord& record : board->Records())
    {
        OverlayLocationResult r;
        r.location = record.location;
        // The count must exceed the column's index before Int may read it; a shorter record keeps
        // the default flags.
        if (record.IntegerCount() > PasteColumn::ErrorBits)
            r.errorFlags = static_cast<std::uint32_t>(record.Int(PasteColumn::ErrorBits));
        results.push_back(r);
    }
    return results;
}
