#include "engine/results/ResultsSummary.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"

#include <thread>

CResultsSummary theResultsSummary;

void CResultsSummary::Clear()
{
    for (auto& counter : counters_)
        counter.store(0);
    held_.store(false);
}

bool CResultsSummary::Send() const
{
    // Looked up at every call: the control object and its queue change with
    // each initialisation and release of the engine.
    CControl* control = TheControl();
    CTransmitQueue* queue = control ? control->EventPump() : nullptr;
    if (queue == nullptr)
        return false;
    return queue->PostResultsSummary(Get(Passed), Get(Failed), Get(LowVolume), Get(HighVolume),
                                     Get(LowArea), Get(HighArea), Get(LowHeight), Get(HighHeight),
                                     Get(LowX), Get(HighX), Get(LowY), Get(HighY), Get(Bridge));
}

void reset_results_summary()
{
    theResultsSummary.Clear();
    theResultsSummary.Send();
    std::this_thread::yield();
}
