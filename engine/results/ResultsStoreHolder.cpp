/*
 * Pairs an owning pointer with an atomic copy of it, so readers fetch the store without a lock.
 * The pointer does not keep the store alive: one fetched before a replacement must not be used
 * after it.
 */
#include "engine/results/ResultsStoreHolder.h"

#include "engine/results/ResultsStore.h"

#include <atomic>

namespace
{

std::unique_ptr<ResultsStore> owned;
std::atomic<ResultsStore*> current{nullptr};

} // namespace

ResultsStore* TheResultsStore()
{
    return current.load();
}

void SetResultsStore(std::unique_ptr<ResultsStore> store)
{
    // Published before the move below deletes the old store, so a load made after the deletion
    // cannot return the old pointer.
    current.store(store.get());
    owned = std::move(store);
}
