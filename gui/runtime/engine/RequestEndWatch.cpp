#include "gui/runtime/engine/RequestEndWatch.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/runtime/engine/EngineObject.h"

namespace gui
{

class RequestEndWatch::Sink final : public kyv::bus::forward::IEventSetSink
{
public:
    explicit Sink(Ended ended) : ended_(std::move(ended)) {}
    HRESULT EvAsynchRequest(std::int32_t requestId, std::int32_t cause) override
    {
        // The handler may end the watch, and with it this sink: it runs from
        // a copy, and nothing of the sink is touched after it.
        const Ended ended = ended_;
        ended(requestId, cause);
        return S_OK;
    }

private:
    Ended ended_;
};

RequestEndWatch::RequestEndWatch(const QString& ownerName, Ended ended)
    : sink_(std::make_unique<Sink>(std::move(ended))), connection_(Engine().CreateObject())
{
    connection_->ConnectEvents(sink_.get(), ownerName);
}

RequestEndWatch::~RequestEndWatch()
{
    connection_->ConnectEvents(nullptr, {});
}

} // namespace gui
