/*
 * Hands each finished board to the subscribers as one shared, unchanging result. PublishFrom
 * numbers the board, builds its result from the store and calls the subscribers in turn, while a
 * BoardResultSubscription object takes its subscriber off the list when it ends. Where both locks
 * are needed, deliveryMutex_ is taken before mutex_, and that order must be kept to avoid a
 * deadlock.
 */
#include "engine/results/board/BoardResultPublisher.h"

#include <algorithm>
#include <utility>

namespace kyv::results
{

BoardResultSubscription::BoardResultSubscription(BoardResultSubscription&& other) noexcept
    : publisher_(std::exchange(other.publisher_, nullptr)),
      subscriber_(std::exchange(other.subscriber_, nullptr))
{
}

BoardResultSubscription&
BoardResultSubscription::operator=(BoardResultSubscription&& other) noexcept
{
    if (this != &other)
    {
        // The subscription held so far must end first, or its subscriber would stay listed with
        // nothing left to remove it. This waits for a running delivery, so it must not happen
        // inside OnBoardResult.
        if (publisher_ != nullptr)
            publisher_->Unsubscribe(*subscriber_);
        publisher_ = std::exchange(other.publisher_, nullptr);
        subscriber_ = std::exchange(other.subscriber_, nullptr);
    }
    return *this;
}

BoardResultSubscription::~BoardResultSubscription()
{
    if (publisher_ != nullptr)
        publisher_->Unsubscribe(*subscriber_);
}

BoardResultSubscription BoardResultPublisher::Subscribe(BoardResultSubscriber& subscriber)
{
    std::lock_guard lock(mutex_);
    subscribers_.push_back(&subscriber);
    return BoardResultSubscription(*this, subscriber);
}

void BoardResultPublisher::Unsubscribe(BoardResultSubscriber& subscriber)
{
    // Not while a board is being delivered: the subscriber may be destroyed
    // once this returns.
    std::lock_guard delivery(deliveryMutex_);
    std::lock_guard lock(mutex_);
    subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), &subscriber),
                       subscribers_.end());
}

BoardResultPtr BoardResultPublisher::PublishFrom(const ResultsStore& store,
                                                 const CResultsSummary& summary,
                                                 std::shared_ptr<const BoardInfo> board,
                                                 BoardOutcome outcome)
{
    std::lock_guard delivery(deliveryMutex_);
    std::vector<BoardResultSubscriber*> subscribers;
    std::uint64_t sequence = 0;
    {
        // Held only to number the board and copy the list, so a subscriber may call Published
        // during its delivery.
        std::lock_guard lock(mutex_);
        sequence = ++published_;
        subscribers = subscribers_;
    }
    const BoardResultPtr result = std::make_shared<const BoardResult>(
        BoardResult::FromStore(sequence, store, summary, std::move(board), outcome));
    for (BoardResultSubscriber* subscriber : subscribers)
        subscriber->OnBoardResult(result);
    return result;
}

std::uint64_t BoardResultPublisher::Published() const
{
    std::lock_guard lock(mutex_);
    return published_;
}

void LatestBoardResult::OnBoardResult(const BoardResultPtr& result)
{
    std::lock_guard lock(mutex_);
    // Only the pointer is replaced; readers holding the previous result keep it alive.
    latest_ = result;
}

BoardResultPtr LatestBoardResult::Get() const
{
    std::lock_guard lock(mutex_);
    return latest_;
}

} // namespace kyv::results
