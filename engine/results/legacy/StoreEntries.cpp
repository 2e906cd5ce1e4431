/*
 * Offers plain functions on the results store that TheResultsStore returns, and builds such a
 * store for a given capacity. The getters share one template, which has the store fill a local
 * record and picks the value from it, so a missing store and an index outside the committed
 * records end in the same fallback. The store is looked up again on each call, not kept.
 */
#include "engine/results/legacy/StoreEntries.h"

#include "engine/frame/log/Log.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"

namespace
{

// A value of committed record `index` of the engine's store, or `outside`.
template <class T, class F> T CommittedValue(int index, T outside, F value)
{
    ResultsStore* store = TheResultsStore();
    ResultRecord record;
    if (store == nullptr || !store->CommittedRecord(index, record))
        return outside;
    return value(record);
}

int IntegerOf(const ResultRecord& record, int column)
{
    // A record with too few integers gives 0, not the caller's fallback: get_result_errors answers
    // -1 for an index outside, but 0 for a short record.
    return column < record.IntegerCount() ? record.Int(column) : 0;
}

} // namespace

bool init_results_store(ResultsStore& store, int capacity)
{
    store.SetBoardName("NoBoard");
    store.SetBarcode("BarCode0");
    store.SetReportNumber(-1);
    return store.Configure(capacity, ResultRecord::kIntegers, ResultRecord::kFlags,
                           ResultRecord::kReals, ResultRecord::kStrings);
}

std::unique_ptr<ResultsStore> make_results_store(int capacity)
{
    auto store = std::make_unique<ResultsStore>();
    // A store that fails here is freed on return, so the caller gets either a configured store or
    // null.
    if (init_results_store(*store, capacity))
        return store;
    LogMessage("make_results_store", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "the results store could not be configured for %d records", capacity);
    return nullptr;
}

void reset_current_result()
{
    if (ResultsStore* store = TheResultsStore())
        store->ResetCurrentRecordToDefaults();
}

int commit_results()
{
    ResultsStore* store = TheResultsStore();
    return store ? store->Commit() : 0;
}

int get_result_errors(int index)
{
    return CommittedValue(
        index, -1, [](const ResultRecord& r) { return IntegerOf(r, PasteColumn::ErrorBits); });
}

int get_result_saved_errors(int index)
{
    return CommittedValue(
        index, -1, [](const ResultRecord& r) { return IntegerOf(r, PasteColumn::SavedErrorBits); });
}

int get_result_x_offset(int index)
{
    return CommittedValue(index, 0,
                          [](const ResultRecord& r) { return IntegerOf(r, PasteColumn::OffsetX); });
}

int get_result_y_offset(int index)
{
    return CommittedValue(index, 0,
                          [](const ResultRecord& r) { return IntegerOf(r, PasteColumn::OffsetY); });
}

int get_result_skew(int index)
{
    return CommittedValue(index, 0,
                          [](const ResultRecord& r) { return IntegerOf(r, PasteColumn::Skew); });
}

// Hands out the pointer held in the record, not a copy of the Location, so it is usable only as
// long as the object behind it.
const Location* get_result_location(int index)
{
    return CommittedValue(index, static_cast<const Location*>(nullptr),
                          [](const ResultRecord& r) { return r.location; });
}
