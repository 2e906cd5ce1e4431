// Events per second from producer threads through the engine's event ring to
// the pump (its transmit thread), with 1, 4 and 16 producers, against a plain
// mutex-and-deque queue with one consumer thread and the same producers. The
// ratios at the end (ring / deque, per producer count) come from the medians
// of this same run.

#include "bench/support/MedianRatioReporter.h"
#include "engine/frame/control/TransmitQueue.h"
#include "platform/kernel/NamedObjects.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kPerProducer = 2000;

// The ring with a pump that only counts what it is handed.
class CountingQueue : public CTransmitQueue
{
public:
    ~CountingQueue() override { StopTransmitThread(); }
    void Pump() override
    {
        while (auto record = Pop())
            pumped.fetch_add(1, std::memory_order_relaxed);
    }
    void OnKill() override {}
    std::atomic<long> pumped{0};
};

// The peer: one lock, one deque, one consumer woken by a condition variable.
class DequeQueue
{
public:
    DequeQueue() : consumer_([this] { Consume(); }) {}
    ~DequeQueue()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        arrived_.notify_one();
        consumer_.join();
    }
    void Post(std::unique_ptr<EventRecord> record)
    {
        {
            std::lock_guard lock(mutex_);
            records_.push_back(std::move(record));
        }
        arrived_.notify_one();
    }
    std::atomic<long> pumped{0};

private:
    void Consume()
    {
        std::unique_lock lock(mutex_);
        for (;;)
        {
            arrived_.wait(lock, [&] { return stopping_ || !records_.empty(); });
            if (records_.empty())
                return;
            auto record = std::move(records_.front());
            records_.pop_front();
            lock.unlock();
            record.reset();
            pumped.fetch_add(1, std::memory_order_relaxed);
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::unique_ptr<EventRecord>> records_;
    bool stopping_ = false;
    std::thread consumer_;
};

template <class Post> void RunProducers(int producers, Post post)
{
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kPerProducer; ++i)
                    post(p, i);
            });
    for (auto& thread : threads)
        thread.join();
}

void WaitFor(const std::atomic<long>& pumped, long target)
{
    while (pumped.load(std::memory_order_relaxed) < target)
        std::this_thread::yield();
}

void BM_EventRing(benchmark::State& state)
{
    auto kill =
        kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, false);
    CountingQueue queue;
    if (!queue.Start())
    {
        state.SkipWithError("the transmit thread did not start");
        return;
    }
    const int producers = static_cast<int>(state.range(0));
    long target = 0;
    for (auto _ : state)
    {
        target += static_cast<long>(producers) * kPerProducer;
        RunProducers(producers,
                     [&](int p, int i)
                     {
                         // A full ring refuses; the producer tries again, as a busy GUI
                         // would make an important record wait.
                         while (!queue.PostStateChange(p, i))
                             std::this_thread::yield();
                     });
        WaitFor(queue.pumped, target);
    }
    state.SetItemsProcessed(target);
}

void BM_MutexDeque(benchmark::State& state)
{
    DequeQueue queue;
    const int producers = static_cast<int>(state.range(0));
    long target = 0;
    for (auto _ : state)
    {
        target += static_cast<long>(producers) * kPerProducer;
        RunProducers(producers, [&](int p, int i)
                     { queue.Post(std::make_unique<EventRecord>(kEventStateChange, true, p, i)); });
        WaitFor(queue.pumped, target);
    }
    state.SetItemsProcessed(target);
}

} // namespace

BENCHMARK(BM_EventRing)->Arg(1)->Arg(4)->Arg(16)->UseRealTime();
BENCHMARK(BM_MutexDeque)->Arg(1)->Arg(4)->Arg(16)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::vector<kyv::bench::MedianRatioReporter::Pair> pairs;
    for (const char* producers : {"1", "4", "16"})
        pairs.push_back({std::string("event ring / mutex deque, ") + producers + " producers",
                         std::string("BM_EventRing/") + producers + "/real_time",
                         std::string("BM_MutexDeque/") + producers + "/real_time"});
    kyv::bench::MedianRatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
