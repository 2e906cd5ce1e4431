#include "gui/results/packages/RequestWatch.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/errors/ErrorBoundary.h"

namespace gui
{

class RequestWatch::Events final : public kyv::bus::forward::IEventSetSink
{
public:
    explicit Events(RequestWatch& watch) : watch_(watch) {}
    HRESULT EvAsynchRequest(std::int32_t requestId, std::int32_t) override
    {
        watch_.EvAsynchRequest(requestId);
        return S_OK;
    }

private:
    RequestWatch& watch_;
};

RequestWatch::RequestWatch(const QString& ownerName, int pollMs, std::function<void()> ended)
    : ownerName_(ownerName), ended_(std::move(ended)), poll_(Timers().CreateTimer()),
      events_(std::make_unique<Events>(*this))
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
    if (!localKT4_)
    {
        localKT4_ = Engine().CreateObject();
        localKT4_->ConnectEvents(events_.get(), ownerName_);
    }
    poll_->SetEnabled(true);
}

void RequestWatch::Forget()
{
    requestId_ = -1;
    poll_->SetEnabled(false);
    if (localKT4_)
    {
        localKT4_->ConnectEvents(nullptr, {});
        localKT4_.reset();
    }
}

void RequestWatch::EvAsynchRequest(int requestId)
{
    if (Watching() && requestId == requestId_)
        End();
}

void RequestWatch::Poll()
{
    bool running = true;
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
