/*
 * Turns the committed records of a results store into a list of locations with error flags for the
 * overlay. No store gives nullopt, while a store without committed records gives an empty list.
 */
#include "engine/inspection/StoreOverlayResults.h"

#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"

std::optional<std::vector<OverlayLocationResult>> StoreOverlayResults::LocationResults()
{
    const ResultsStore* store = store_ != nullptr ? store_ : TheResultsStore();
    if (store == nullptr)
        return std::nullopt;
    std::vector<OverlayLocationResult> results;
    store->ForEachCommitted(
        [&](const ResultRecord& record)
        {
            OverlayLocationResult r;
            r.location = record.location;
            // A record may hold too few integers to reach the error column; its location is still
            // reported, with errorFlags left at its initial value.
            if (record.IntegerCount() > PasteColumn::ErrorBits)
                r.errorFlags = static_cast<std::uint32_t>(record.Int(PasteColumn::ErrorBits));
            results.push_back(r);
        });
    return results;
}
