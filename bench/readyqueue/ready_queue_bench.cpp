// Items per second through the ready queue: one producer and one or four
// consumers, single and batched enqueues, against a plain mutex, condition
// variable and deque doing the same hand-over. Each run moves 200,000 items
// and ends its consumers with null entries. Prints ours / peer per case
// from the medians of the same run.

#include "bench/support/MedianRatioReporter.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/queue/ReadyQueue.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr int kItems = 200000;
constexpr int kBatch = 64;

// The peer: what a queue of pointers needs at the least.
class PlainQueue
{
public:
    void Push(const ImageContainer* const* items, int count)
    {
        {
            std::lock_guard lock(mutex_);
            items_.insert(items_.end(), items, items + count);
        }
        changed_.notify_all();
    }
    ImageContainer* Pop()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !items_.empty(); });
        ImageContainer* item = const_cast<ImageContainer*>(items_.front());
        items_.pop_front();
        return item;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<const ImageContainer*> items_;
};

// One producer puts kItems containers through, then `ends` null entries;
// `prepare` runs before each pass, outside the time.
template <class Prepare, class Put, class Take>
void Run(benchmark::State& state, int ends, Prepare prepare, Put put, Take take)
{
    const int consumers = static_cast<int>(state.range(0));
    const int batch = static_cast<int>(state.range(1));
    ImageContainer container(0, nullptr);
    std::vector<const ImageContainer*> block(static_cast<std::size_t>(batch), &container);
    const std::vector<const ImageContainer*> nulls(static_cast<std::size_t>(consumers), nullptr);
    for (auto _ : state)
    {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        std::vector<std::thread> threads;
        for (int c = 0; c < consumers; ++c)
            threads.emplace_back(
                [&]
                {
                    while (take() != nullptr)
                    {
                    }
                });
        for (int sent = 0; sent < kItems; sent += batch)
            put(block.data(), batch);
        put(nulls.data(), ends > 0 ? ends : consumers);
        for (std::thread& t : threads)
            t.join();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void ReadyQueueRun(benchmark::State& state)
{
    ReadyQueue queue;
    // The first null closes the queue and releases the other consumers.
    Run(
        state, 1,
        [&]
        {
            queue.Reset();
            queue.SetActive(true);
        },
        [&](const ImageContainer* const* items, int count)
        {
            if (count == 1)
                queue.Enqueue(const_cast<ImageContainer*>(items[0]));
            else
                queue.EnqueueMany(std::vector<ImageContainer*>(
                    const_cast<ImageContainer* const*>(items),
                    const_cast<ImageContainer* const*>(items) + count));
        },
        [&] { return queue.Dequeue(); });
}
BENCHMARK(ReadyQueueRun)
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({1, kBatch})
    ->Args({4, kBatch})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void PlainQueueRun(benchmark::State& state)
{
    PlainQueue queue;
    Run(
        state, 0, [] {},
        [&](const ImageContainer* const* items, int count) { queue.Push(items, count); },
        [&] { return queue.Pop(); });
}
BENCHMARK(PlainQueueRun)
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({1, kBatch})
    ->Args({4, kBatch})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<kyv::bench::MedianRatioReporter::Pair> pairs;
    for (const char* args : {"1/1", "4/1", "1/64", "4/64"})
        pairs.push_back({std::string("consumers/batch ") + args + ", ready queue / plain queue",
                         std::string("ReadyQueueRun/") + args + "/real_time",
                         std::string("PlainQueueRun/") + args + "/real_time"});
    kyv::bench::MedianRatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
