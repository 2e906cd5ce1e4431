// Image containers drawn from the pool and returned, per second, with up to
// eight threads at once (the cutter, the marker thread and the inspectors of
// a 50,000-location board share one pool). A plain new/delete pair of the
// same container runs beside it as the peer.

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

ICPool* thePool = nullptr;

void BM_PoolGetReturn(benchmark::State& state)
{
    if (state.thread_index() == 0)
        thePool = new ICPool(2200, 10, 2);
    for (auto _ : state)
    {
        ImageContainer* container = thePool->Get();
        benchmark::DoNotOptimize(container);
        thePool->Return(container);
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
    {
        delete thePool;
        thePool = nullptr;
    }
}
BENCHMARK(BM_PoolGetReturn)->ThreadRange(1, 8)->UseRealTime();

void BM_NewDeleteContainer(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto container = std::make_unique<ImageContainer>(2, nullptr);
        benchmark::DoNotOptimize(container.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewDeleteContainer)->ThreadRange(1, 8)->UseRealTime();

// One board: 50,000 locations drawn, then all returned, as an acquisition
// run fills the ready queue faster than the inspector empties it.
void BM_PoolBoardRun(benchmark::State& state)
{
    ICPool pool(2200, 10, 2);
    std::vector<ImageContainer*> taken;
    taken.reserve(50000);
    for (auto _ : state)
    {
        for (int i = 0; i < 50000; ++i)
            taken.push_back(pool.Get());
        for (ImageContainer* container : taken)
            pool.Return(container);
        taken.clear();
    }
    state.SetItemsProcessed(state.iterations() * 50000);
}
BENCHMARK(BM_PoolBoardRun)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
