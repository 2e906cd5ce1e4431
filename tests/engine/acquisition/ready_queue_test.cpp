// The ready queue: activation, the end-of-run close with its wake-up of every
// consumer, the gate, the hold map, the count's bound and the statistics.

#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/board/BoardElements.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace
{

// Gives each test an initialised, active queue and three containers told apart by address alone. A
// future from std::async waits for its thread when destroyed, so a test must release each consumer
// it starts or it hangs.
class ReadyQueueTest : public ::testing::Test
{
protected:
    ReadyQueueTest()
    {
        queue.Initialise();
        queue.SetActive(true);
    }

    // A consumer on its own thread.
    std::future<ImageContainer*> Consume()
    {
        // The async policy forces a real thread; a deferred call would run only inside get() and
        // never block beside the test.
        return std::async(std::launch::async, [this] { return queue.Dequeue(); });
    }
    static bool StillWaiting(std::future<ImageContainer*>& f)
    {
        // A timeout shows that the call has not returned within 50 ms; a thread slow to start
        // counts as waiting too.
        return f.wait_for(50ms) == std::future_status::timeout;
    }

    ReadyQueue queue;
    std::array<ImageContainer, 3> containers{ImageContainer(0, nullptr), ImageContainer(0, nullptr),
                                             ImageContainer(0, nullptr)};
    ImageContainer* a = &containers[0];
    ImageContainer* b = &containers[1];
    ImageContainer* c = &containers[2];
};

// Only the top edge is set, since that is what the keyed tests pair by. The keyed calls take a
// pointer, so the tests keep each key in a named local.
Location At(int top)
{
    Location l;
    l.Y1 = top;
    return l;
}

TEST_F(ReadyQueueTest, EntriesComeOutInOrderAndTheNullClosesTheQueue)
{
    EXPECT_TRUE(queue.EnqueueMany({a, b}));
    EXPECT_TRUE(queue.EnqueueMany({}));
    EXPECT_TRUE(queue.Enqueue(c));
    // The null queues behind a, b and c, which are still delivered before it closes the queue.
    EXPECT_TRUE(queue.Enqueue(nullptr));
    EXPECT_EQ(queue.Dequeue(), a);
    EXPECT_EQ(queue.Dequeue(), b);
    EXPECT_EQ(queue.Dequeue(), c);
    EXPECT_EQ(queue.Dequeue(), nullptr);
    EXPECT_FALSE(queue.IsOpen());
    EXPECT_FALSE(queue.IsActive());
    // Count() is not the number of entries left: after the close it stands at kCloseRelease while
    // the statistics give a current size of 0.
    EXPECT_EQ(queue.Count(), ReadyQueue::kCloseRelease);
    // After the close: null at once, and still counted.
    EXPECT_EQ(queue.Dequeue(), nullptr);
    EXPECT_EQ(queue.GetStatistics().dequeueCalls, 5);
    // Producers are refused; nothing enters.
    EXPECT_FALSE(queue.Enqueue(a));
    EXPECT_FALSE(queue.EnqueueMany({a}));
    EXPECT_EQ(queue.GetStatistics().current, 0);
    // The null counts as an entry, so a, b, c and null make 4; the empty batch and the refused
    // calls add nothing.
    EXPECT_EQ(queue.GetStatistics().enqueued, 4);
}

TEST_F(ReadyQueueTest, EnqueueBeforeActivationIsRefused)
{
    ReadyQueue fresh;
    // Reset alone does not admit producers; SetActive(true) is needed as well.
    fresh.Reset();
    EXPECT_FALSE(fresh.Enqueue(a));
    EXPECT_FALSE(fresh.EnqueueKeyed(nullptr, a));
    EXPECT_EQ(fresh.GetStatistics().current, 0);
}

TEST_F(ReadyQueueTest, OneNullReleasesEveryBlockedConsumer)
{
    std::vector<std::future<ImageContainer*>> consumers;
    for (int i = 0; i < 3; ++i)
        consumers.push_back(Consume());
    for (auto& f : consumers)
        EXPECT_TRUE(StillWaiting(f));
    // There is one entry for three waiting consumers: whichever takes the null closes the queue,
    // and the close releases the other two.
    queue.Enqueue(nullptr);
    for (auto& f : consumers)
        EXPECT_EQ(f.get(), nullptr);
    EXPECT_EQ(queue.GetStatistics().dequeueCalls, 3);
}

TEST_F(ReadyQueueTest, ResetReopensAClosedQueueAndItsWaitersWaitForNewWork)
{
    queue.Enqueue(nullptr);
    EXPECT_EQ(queue.Dequeue(), nullptr);
    queue.Reset();
    // The close's release must be gone from the count, or the next consumer would return at once
    // instead of waiting.
    EXPECT_EQ(queue.Count(), 0);
    auto consumer = Consume();
    EXPECT_TRUE(StillWaiting(consumer));
    queue.Reset(); // while the consumer waits: it keeps waiting
    EXPECT_TRUE(StillWaiting(consumer));
    queue.SetActive(true);
    queue.Enqueue(b);
    EXPECT_EQ(consumer.get(), b);
}

TEST_F(ReadyQueueTest, PauseHoldsProducersAndConsumersUntilResume)
{
    queue.Pause();
    auto producer = std::async(std::launch::async, [this] { return queue.Enqueue(a); });
    // A paused queue blocks the producer rather than refusing it; the call completes with true
    // after Resume.
    EXPECT_EQ(producer.wait_for(50ms), std::future_status::timeout);
    queue.Resume();
    EXPECT_TRUE(producer.get());
    // The queue already holds a, so the consumer below waits because of the pause and not for lack
    // of an entry.
    queue.Pause();
    auto consumer = Consume();
    EXPECT_TRUE(StillWaiting(consumer));
    queue.Resume();
    EXPECT_EQ(consumer.get(), a);
}

TEST_F(ReadyQueueTest, HeldContainersPairByTopEdgeAndFlushInKeyOrder)
{
    const Location top30 = At(30), top10 = At(10), top20 = At(20), alsoTop10 = At(10);
    // True means the container was put on hold. It is not in the queue yet, so the current size
    // stays 0 and Dequeue would not find it.
    EXPECT_TRUE(queue.EnqueueKeyed(&top30, a));
    EXPECT_TRUE(queue.EnqueueKeyed(&top10, b));
    EXPECT_EQ(queue.GetStatistics().current, 0);
    EXPECT_EQ(queue.FindKeyed(&alsoTop10), b);
    EXPECT_EQ(queue.FindKeyed(&top20), nullptr);
    // The partner of an equal top edge sends the held container on.
    EXPECT_FALSE(queue.EnqueueKeyed(&alsoTop10, c));
    EXPECT_EQ(queue.FindKeyed(&top10), nullptr);
    EXPECT_EQ(queue.Dequeue(), b);

    // With a still held under 30, the keys went in as 30, 20, 10; Flush must release them as 10,
    // 20, 30, that is b, c, a.
    EXPECT_TRUE(queue.EnqueueKeyed(&top20, c));
    EXPECT_TRUE(queue.EnqueueKeyed(&top10, b));
    const int enqueued = queue.GetStatistics().enqueued;
    queue.Flush();
    // Flushed containers enter the queue without raising the enqueued total.
    EXPECT_EQ(queue.GetStatistics().enqueued, enqueued);
    EXPECT_EQ(queue.Dequeue(), b);
    EXPECT_EQ(queue.Dequeue(), c);
    EXPECT_EQ(queue.Dequeue(), a);
    EXPECT_EQ(queue.FindKeyed(&top30), nullptr);
}

TEST_F(ReadyQueueTest, ANullKeyMatchesEveryKey)
{
    const Location top5 = At(5), top9 = At(9);
    EXPECT_TRUE(queue.EnqueueKeyed(nullptr, a));
    EXPECT_EQ(queue.FindKeyed(&top9), a);
    // The null key under which a is held pairs with top edge 5, so a goes to the queue and b is
    // not held.
    EXPECT_FALSE(queue.EnqueueKeyed(&top5, b));
    EXPECT_EQ(queue.Dequeue(), a);
    EXPECT_TRUE(queue.EnqueueKeyed(&top9, c));
    EXPECT_EQ(queue.FindKeyed(nullptr), c);
}

TEST(ReadyQueueBoundTest, TheCountStaysWithinItsMaximum)
{
    EXPECT_EQ(ReadyQueue::kMaximumCount, 9'000'000);
    ReadyQueue queue(3);
    queue.Reset();
    queue.SetActive(true);
    ImageContainer c(0, nullptr);
    EXPECT_TRUE(queue.EnqueueMany({&c, &c}));
    // 2 + 2 would pass 3, so the batch is refused whole rather than filling the one free place,
    // which the next call takes.
    EXPECT_FALSE(queue.EnqueueMany({&c, &c})); // would pass the maximum: nothing added
    EXPECT_TRUE(queue.Enqueue(&c));
    // The closing null needs a free place like any other entry, so a full queue refuses it.
    EXPECT_FALSE(queue.Enqueue(nullptr));
    EXPECT_EQ(queue.GetStatistics().current, 3);
    EXPECT_EQ(queue.GetStatistics().enqueued, 3);
    queue.Reset();
    queue.SetActive(true);
    queue.Enqueue(nullptr);
    EXPECT_EQ(queue.Dequeue(), nullptr);
    EXPECT_EQ(queue.Count(), 3); // the close's release is bounded too
}

TEST_F(ReadyQueueTest, ACancelledConsumerReturnsAndLeavesTheQueueOpen)
{
    std::atomic<bool> cancelled{false};
    auto consumer = std::async(std::launch::async, [&] { return queue.Dequeue(&cancelled); });
    EXPECT_EQ(consumer.wait_for(50ms), std::future_status::timeout);
    // The flag is set before Interrupt so that the woken consumer finds it set. It is declared
    // before the future and so outlives the consumer's thread.
    cancelled = true;
    queue.Interrupt();
    // Here null means cancelled, not closed; the checks below tell the two apart.
    EXPECT_EQ(consumer.get(), nullptr);
    EXPECT_TRUE(queue.IsOpen());
    EXPECT_TRUE(queue.IsActive());
}

TEST_F(ReadyQueueTest, RatesArePerSecondSinceActivationAndZeroBeforeAnyTime)
{
    kyv::timing::TestClock clock;
    kyv::timing::ScopedClock scoped(clock);
    // Activated again under the test clock, so that the rates count from this clock's time and not
    // from the fixture's activation.
    queue.SetActive(true);
    queue.EnqueueMany({a, b, c, a});
    // No time has passed, so the rates are 0 instead of a division by zero.
    const ReadyQueueStatistics none = queue.GetStatistics();
    EXPECT_EQ(none.arrivalRate, 0.0);
    EXPECT_EQ(none.departureRate, 0.0);
    queue.Dequeue();
    queue.Dequeue();
    clock.Advance(2s);
    const ReadyQueueStatistics first = queue.GetStatistics();
    // The peak of 4 stays although two entries have left. After 2 s the rates are 4 / 2 = 2
    // arrivals and 2 / 2 = 1 departure; the repeated call divides by 2 + 2 s, giving 4 / 4 = 1.
    EXPECT_EQ(first.maxSize, 4);
    EXPECT_DOUBLE_EQ(first.arrivalRate, 2.0);
    EXPECT_DOUBLE_EQ(first.departureRate, 1.0);
    // Each call adds the time since activation again.
    EXPECT_DOUBLE_EQ(queue.GetStatistics().arrivalRate, 1.0);
}

} // namespace
