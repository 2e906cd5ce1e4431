#pragma once
// The engine's results store as the older results code reaches it, and
// copies of its committed records for passes that only read.

#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"

#include <vector>

namespace kyv::results
{

// Copies of the committed records (none without a store).
inline std::vector<ResultRecord> CommittedRecords()
{
    std::vector<ResultRecord> records;
    if (const ResultsStore* store = TheResultsStore())
        store->ForEachCommitted([&](const ResultRecord& r) { records.push_back(r); });
    return records;
}

// Copies of the written records from `first` up to `end` (clamped).
inline std::vector<ResultRecord> WrittenRecords(int first, int end)
{
    std::vector<ResultRecord> records;
    const ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return records;
    for (int i = first < 0 ? 0 : first; i < end; ++i)
    {
        ResultRecord record;
        if (!store->WrittenRecord(i, record))
            break;
        records.push_back(record);
    }
    return records;
}

} // namespace kyv::results
