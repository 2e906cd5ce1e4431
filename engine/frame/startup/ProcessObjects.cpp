/*
 * Keeps the objects that the start-up steps make and other code reaches through free functions,
 * and turns board results into machine outputs and GUI events. The event processor sits behind a
 * mutex and can be held by shared pointer, because threads may use it while it is being replaced.
 * The notifier has no state of its own: it looks up the global information object on each call, so
 * it follows start-up and teardown without being told.
 */
#include "engine/frame/startup/ProcessObjects.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/startup/GlobalInfo.h"

#include <mutex>
#include <utility>

std::string theMachineType;

namespace
{

std::mutex theEventProcessorMutex;
std::shared_ptr<CEventProcessor> theEventProcessor;
DevicePtr<LightingController_IO> theLightingControllerIO;
DevicePtr<ResultsStore> theResultsStore;

constexpr int kGoodBoardOutput = 1;
constexpr int kBadBoardOutput = 2;
constexpr int kStopBoardsLoadingOutput = 28;

} // namespace

// The pointer does not keep the processor alive once the lock is gone; a thread that may run
// during the release takes SharedEventProcessor() instead.
CEventProcessor* TheEventProcessor()
{
    std::lock_guard<std::mutex> lock(theEventProcessorMutex);
    return theEventProcessor.get();
}

std::shared_ptr<CEventProcessor> SharedEventProcessor()
{
    std::lock_guard<std::mutex> lock(theEventProcessorMutex);
    return theEventProcessor;
}

void SetEventProcessor(std::unique_ptr<CEventProcessor> processor)
{
    // Declared before the inner block so that it outlives the lock. A destructor that called
    // TheEventProcessor() under the mutex would lock it twice, which std::mutex does not allow.
    std::shared_ptr<CEventProcessor> previous;
    {
        std::lock_guard<std::mutex> lock(theEventProcessorMutex);
        previous = std::exchange(theEventProcessor, std::move(processor));
    }
    // The old processor goes outside the lock, once its last caller is done.
}

LightingController_IO* TheLightingControllerIO()
{
    return theLightingControllerIO.get();
}

void SetLightingControllerIO(DevicePtr<LightingController_IO> controller)
{
    theLightingControllerIO = std::move(controller);
}

ResultsStore* TheResultsStore()
{
    return theResultsStore.get();
}

void SetResultsStore(DevicePtr<ResultsStore> store)
{
    theResultsStore = std::move(store);
}

void CMachineControlNotifier::SwitchOutput(int output, bool on)
{
    CGlobalInfo* info = TheGlobalInfo();
    if (info && info->GetMachineIO())
        machine_device_factory().SetMachineOutput(*info->GetMachineIO(), output, on);
}

void CMachineControlNotifier::Notify(bool goodBoard)
{
    CGlobalInfo* info = TheGlobalInfo();
    // Without machine I/O the board-ready event is not posted either; BoardReady() has no such
    // condition.
    if (!info || !info->GetMachineIO())
        return;
    SwitchOutput(goodBoard ? kGoodBoardOutput : kBadBoardOutput, true);
    if (CControl* control = info->GetControl(); control && control->EventPump())
        control->EventPump()->PostBoardReady(false);
}

void CMachineControlNotifier::ResetOutputs()
{
    // Notify() only switches outputs on, so a result stays showing until a call such as this one.
    SwitchOutput(kBadBoardOutput, false);
    SwitchOutput(kGoodBoardOutput, false);
    SwitchOutput(kStopBoardsLoadingOutput, false);
}

void CMachineControlNotifier::BoardReady()
{
    CGlobalInfo* info = TheGlobalInfo();
    if (CControl* control = info ? info->GetControl() : nullptr; control && control->EventPump())
        control->EventPump()->PostBoardReady(true);
}

CMachineControlNotifier& theMachineControlNotifier()
{
    static CMachineControlNotifier notifier;
    return notifier;
}
