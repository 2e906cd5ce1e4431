// The event ring: its limits, its order across the wrap, records refused
// before the start, and the end on the kill request.

#include "ControlFixture.h"

#include "platform/kernel/NamedObjects.h"

namespace
{

// A queue whose transmit thread leaves the records where they are, so the
// test looks at the ring itself.
class HoldingQueue : public CTransmitQueue
{
public:
    // The transmit thread calls the overrides below, so it must end here, before this class's part
    // of the object and its counter are gone.
    ~HoldingQueue() override { StopTransmitThread(); }
    // With nothing taken out by the thread, only the test's own Pop calls remove records, and the
    // counts below are exact.
    void Pump() override {}
    void OnKill() override { ++kills; }
    std::atomic<int> kills{0};
};

// Counts the records alive, to show that every refused one is deleted.
struct CountedRecord : EventRecord
{
    // Shared by all tests in the process, so a test that uses it has to leave it at 0 for the next
    // one.
    static inline std::atomic<int> alive{0};
    CountedRecord(bool important) : EventRecord(kEventProgress, important) { ++alive; }
    ~CountedRecord() override { --alive; }
};

// kill_ comes before queue_ because Start needs the named event to exist. Members go in reverse
// order, so the queue stops its thread while the event is still held.
class TransmitQueue : public ::testing::Test
{
protected:
    TransmitQueue()
        : kill_(kyv::kernel::CreateEvent("EvZqxKillRequest", kyv::kernel::EventReset::Manual, false)
                    .object)
    {
        // A manual-reset event stays set until it is reset; this makes sure no test begins with
        // the kill already requested.
        kill_->Reset();
    }
    std::shared_ptr<kyv::kernel::Event> kill_;
    HoldingQueue queue_;
};

// The last five places are kept for important records: progress fills 0 to 4994, state changes
// take 4995 to 4999, and at 5000 importance no longer helps.
TEST_F(TransmitQueue, UnimportantRecordsStopAt4995AndImportantOnesAt5000)
{
    ASSERT_TRUE(queue_.Start());
    for (int i = 0; i < 4995; ++i)
        ASSERT_TRUE(queue_.PostProgress(i, 0, 0));
    EXPECT_FALSE(queue_.PostProgress(1, 2, 3));
    EXPECT_FALSE(queue_.PostComponentFail(4, "R1", "P1"));
    for (int i = 4995; i < 5000; ++i)
        EXPECT_TRUE(queue_.PostStateChange(1, 0)) << i;
    EXPECT_EQ(queue_.Count(), 5000);
    EXPECT_FALSE(queue_.PostStateChange(1, 0));
    EXPECT_FALSE(queue_.PostAsynchRequest(0, 0));
    EXPECT_FALSE(queue_.PostEvent(kEventInspectAll, 1, 0, 0));

    auto refused = std::unique_ptr<EventRecord>(new CountedRecord(true));
    EXPECT_FALSE(queue_.Push(refused));
    EXPECT_TRUE(refused); // Push leaves a refused record with its owner
    // Unlike Push, this takes the record over even when it refuses it, so the count of living
    // records falls to 0.
    EXPECT_FALSE(queue_.PushOrDelete(std::move(refused)));
    EXPECT_EQ(CountedRecord::alive.load(), 0);
}

// System errors and general messages are important: they still go into the
// ring's last places, each with its fields where the event pump reads them.
TEST_F(TransmitQueue, SystemErrorsAndMessagesUseTheLastPlaces)
{
    ASSERT_TRUE(queue_.Start());
    for (int i = 0; i < 4995; ++i)
        ASSERT_TRUE(queue_.PostProgress(i, 0, 0));
    EXPECT_TRUE(queue_.PostSystemError(23));
    EXPECT_TRUE(queue_.PostMessage(kEventGeneralMessage, 1, 2, true, 3, "text", 4, "info"));
    // At 4997 records the ring still has room, but the limit for unimportant ones has long been
    // passed.
    EXPECT_FALSE(queue_.PostComponentFail(4, "R1", "P1"));
    EXPECT_EQ(queue_.Count(), 4997);
    for (int i = 0; i < 4995; ++i)
        ASSERT_TRUE(queue_.Pop());

    auto error = queue_.Pop();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, kEventSystemError);
    EXPECT_TRUE(error->important);
    EXPECT_EQ(error->value1, 23);

    auto message = queue_.Pop();
    // The cast gives null for a record of another type. The pointer only borrows from message,
    // which keeps ownership until the test ends.
    const auto* m = dynamic_cast<MessageRecord*>(message.get());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, kEventGeneralMessage);
    EXPECT_EQ(m->value1, 1); // type
    EXPECT_EQ(m->value2, 2); // category
    EXPECT_EQ(m->value3, 3); // display time
    EXPECT_TRUE(m->asynchronous);
    EXPECT_EQ(m->messageString, "text");
    EXPECT_EQ(m->iconResourceId, 4);
    EXPECT_EQ(m->information, "info");
}

TEST_F(TransmitQueue, RecordsComeOutInPostingOrderAcrossTheWrap)
{
    ASSERT_TRUE(queue_.Start());
    // Move the ring's head near its end, then fill across the wrap.
    for (int i = 0; i < 4990; ++i)
        ASSERT_TRUE(queue_.PostEvent(kEventInspectAll, i, 0, 0));
    // Emptying the ring leaves its head at 4990. In a ring of 5000 places the next 30 records then
    // take 4990 to 4999 and go on at 0 to 19.
    for (int i = 0; i < 4990; ++i)
        ASSERT_EQ(queue_.Pop()->value1, i);
    EXPECT_EQ(queue_.Pop(), nullptr);
    // Values start at 100 so that a stale record from the first round, numbered 0 to 19 in the
    // wrapped places, could not pass for a new one.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(queue_.PostEvent(kEventInspectAll, 100 + i, 0, 0));
    for (int i = 0; i < 30; ++i)
    {
        auto record = queue_.Pop();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->value1, 100 + i);
    }
    EXPECT_EQ(queue_.Count(), 0);
}

TEST_F(TransmitQueue, PostsBeforeTheStartAreRefusedAndDeleted)
{
    EXPECT_FALSE(queue_.PushOrDelete(std::unique_ptr<EventRecord>(new CountedRecord(true))));
    EXPECT_EQ(CountedRecord::alive.load(), 0);
    EXPECT_FALSE(queue_.PostStateChange(1, 0));
    EXPECT_EQ(queue_.Pop(), nullptr);
    EXPECT_TRUE(queue_.Start());
    EXPECT_FALSE(queue_.Start());
}

// The fixture's queue_ has not been started, so kill_ is the only holder here, and dropping it
// leaves Start no event to find.
TEST_F(TransmitQueue, StartNeedsTheKillRequest)
{
    kill_.reset(); // the name goes with its last holder
    HoldingQueue queue;
    EXPECT_FALSE(queue.Start());
}

// The queue is local so that its destruction can be watched: the kill itself deletes nothing, all
// three records stay alive, and they go only with the queue.
TEST_F(TransmitQueue, TheKillEndsTheThreadAfterOneOnKillAndLeavesTheRestUnfired)
{
    {
        HoldingQueue queue;
        ASSERT_TRUE(queue.Start());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(queue.PushOrDelete(std::unique_ptr<EventRecord>(new CountedRecord(true))));
        kill_->Set();
        // The thread notices the kill in its own time, so the test polls for the call instead of
        // reading the counter at once.
        ASSERT_TRUE(Eventually([&] { return queue.kills.load() == 1; }));
        EXPECT_EQ(CountedRecord::alive.load(), 3);
    }
    EXPECT_EQ(CountedRecord::alive.load(), 0);
}

// Nearly every argument has its own value, so a swapped field shows up. In the summary, for
// example, the third argument must arrive as minVolume and the fourth as maxVolume.
TEST_F(TransmitQueue, EveryPostBuildsItsKindWithItsFields)
{
    ASSERT_TRUE(queue_.Start());
    queue_.PostResultsSummary(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13);
    queue_.PostRandRProgress(1, 2, 0.5, 1.5, 2.5, 3.5, 7, 9);
    queue_.PostMessage(kEventGeneralEvent, 1, 2, true, 3, "text", 4, "<Event/>");
    queue_.PostProgress(4, 5, 6);

    auto summary = queue_.Pop();
    const auto* s = dynamic_cast<ResultsSummaryRecord*>(summary.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->EventValues(), (std::array<int, 13>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(s->maxVolume, 4);
    EXPECT_EQ(s->minVolume, 3);

    auto randr = queue_.Pop();
    const auto* r = dynamic_cast<RandRProgressRecord*>(randr.get());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value1, 1);
    EXPECT_EQ(r->value2, 2);
    EXPECT_EQ(r->viewsPerSecond, 3.5);
    EXPECT_EQ(r->eventType, 9);
    EXPECT_TRUE(r->important);

    auto event = queue_.Pop();
    const auto* m = dynamic_cast<MessageRecord*>(event.get());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, kEventGeneralEvent);
    EXPECT_EQ(m->information, "<Event/>");
    // A general event carries only its information text. The type 1 and "text" passed above are
    // dropped, whereas a general message keeps them.
    EXPECT_EQ(m->messageString, "");
    EXPECT_EQ(m->value1, 0);

    auto progress = queue_.Pop();
    EXPECT_EQ(progress->kind, kEventProgress);
    EXPECT_FALSE(progress->important);
    EXPECT_EQ(progress->value3, 6);
}

} // namespace
