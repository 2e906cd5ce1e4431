#pragma once
// The end of a board as every reader of its results sees it: the results
// store publishes one board result (BoardResult.h) per board, and each
// subscriber, installed at start-up, gets exactly that value once. Readers
// that answer questions about the last board between boards keep the value
// they were given (LatestBoardResult).
//
// Subscribers are called one after another on the thread that publishes (the
// board scan's), in the order they subscribed; one board is delivered whole
// before the next. A subscriber must not publish or subscribe from inside its
// call.

#include "engine/results/board/BoardResult.h"

#include <cstdint>
#include <mutex>
#include <vector>

class BoardInfo;
class CResultsSummary;
class ResultsStore;

namespace kyv::results
{

class BoardResultSubscriber
{
public:
    virtual ~BoardResultSubscriber() = default;
    virtual void OnBoardResult(const BoardResultPtr& result) = 0;
};

class BoardResultPublisher;

// A subscription; it ends with this object (or when moved from, with the
// object it was moved into).
class [[nodiscard]] BoardResultSubscription
{
public:
    BoardResultSubscription() = default;
    BoardResultSubscription(BoardResultPublisher& publisher, BoardResultSubscriber& subscriber)
        : publisher_(&publisher), subscriber_(&subscriber)
    {
    }
    BoardResultSubscription(BoardResultSubscription&& other) noexcept;
    BoardResultSubscription& operator=(BoardResultSubscription&& other) noexcept;
    ~BoardResultSubscription();

private:
    BoardResultPublisher* publisher_ = nullptr;
    BoardResultSubscriber* subscriber_ = nullptr;
};

class BoardResultPublisher
{
public:
    BoardResultPublisher() = default;
    BoardResultPublisher(const BoardResultPublisher&) = delete;
    BoardResultPublisher& operator=(const BoardResultPublisher&) = delete;

    // Adds the subscriber; it gets every board published from now on.
    BoardResultSubscription Subscribe(BoardResultSubscriber& subscriber);

    // The board that ended: its result from the store, the summary, the
    // board description and the settled verdict (the next sequence number),
    // handed to every subscriber; returns it.
    BoardResultPtr PublishFrom(const ResultsStore& store, const CResultsSummary& summary,
                               std::shared_ptr<const BoardInfo> board, BoardOutcome outcome = {});
    // Boards published so far.
    std::uint64_t Published() const;

private:
    friend class BoardResultSubscription;
    void Unsubscribe(BoardResultSubscriber& subscriber);

    // One board at a time, whole, in sequence.
    std::mutex deliveryMutex_;
    mutable std::mutex mutex_; // the subscribers and the count
    std::vector<BoardResultSubscriber*> subscribers_;
    std::uint64_t published_ = 0;
};

// A subscriber that keeps the last board's result for readers on any thread.
class LatestBoardResult : public BoardResultSubscriber
{
public:
    void OnBoardResult(const BoardResultPtr& result) override;
    // The last board's result; none before the first board ended.
    BoardResultPtr Get() const;

private:
    mutable std::mutex mutex_;
    BoardResultPtr latest_;
};

} // namespace kyv::results
