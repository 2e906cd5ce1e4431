#include "engine/frame/startup/ProcessObjects.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/startup/GlobalInfo.h"

#include <utility>

std::string theMachineType;

namespace
{

std::unique_ptr<CEventProcessor> theEventProcessor;
DevicePtr<LightingController_IO> theLightingControllerIO;
DevicePtr<ResultsStore> theResultsStore;

constexpr int kGoodBoardOutput = 1;
constexpr int kBadBoardOutput = 2;

} // namespace

CEventProcessor* TheEventProcessor()
{
    return theEventProcessor.get();
}

void SetEventProcessor(std::unique_ptr<CEventProcessor> processor)
{
    theEventProcessor = std::move(processor);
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

void CMachineControlNotifier::Notify(bool goodBoard)
{
    CGlobalInfo* info = TheGlobalInfo();
    if (!info || !info->GetMachineIO())
        return;
    machine_device_factory().SetMachineOutput(
        *info->GetMachineIO(), goodBoard ? kGoodBoardOutput : kBadBoardOutput, false);
    if (CControl* control = info->GetControl(); control && control->EventPump())
        control->EventPump()->PostBoardReady(false);
}

CMachineControlNotifier& theMachineControlNotifier()
{
    static CMachineControlNotifier notifier;
    return notifier;
}
