/*
 * Waits for one engine request by two routes, the hub's event and a timer poll, and reports its
 * end through one callback. Whichever route comes first calls End, which forgets the request
 * before calling back, so the other finds nothing to report.
 */
#include "gui/results/packages/RequestWatch.h"

#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/errors/ErrorBoundary.h"

namespace gui
{

RequestWatch::RequestWatch(const QString& ownerName, int pollMs, std::function<void()> ended)
    : ownerName_(ownerName), ended_(std::move(ended)), poll_(Timers().CreateTimer())
{
    poll_->SetInterval(pollMs);
    poll_->OnTick([this] { Poll(); });
}

RequestWatch::~RequestWatch()
{
    Forget();
}

void RequestWatch::Watch(int requestId)
{
    requestId_ = requestId;
    if (!requestEnds_)
        requestEnds_ = std::make_unique<RequestEndWatch>(ownerName_, [this](int endedId, int)
                                                         { EvAsynchRequest(endedId); });
    poll_->SetEnabled(true);
}

void RequestWatch::Forget()
{
    requestId_ = -1;
    poll_->SetEnabled(false);
    requestEnds_.reset();
}

void RequestWatch::EvAsynchRequest(int requestId)
{
    if (Watching() && requestId == requestId_)
        End();
}

void RequestWatch::Poll()
{
    bool running = true;
    // An error in the question leaves running true, so a failed poll does not count as the end;
    // the next tick asks again.
    SkipOnError([&running] { running = EngineerClient().IsAsychRequestRunning(); });
    if (!running && Watching())
        End();
}

void RequestWatch::End()
{
    Forget();
    if (ended_)
        ended_();
}

} // namespace gui
