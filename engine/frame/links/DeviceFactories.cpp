#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/links/ServiceFactories.h"

#include <atomic>

namespace
{

template <class Factory> struct FactorySlot
{
    Factory fallback;
    std::atomic<Factory*> installed{nullptr};
    Factory& Get()
    {
        Factory* factory = installed.load();
        return factory ? *factory : fallback;
    }
};

FactorySlot<FrameStoreFactory> theFrameStoreFactory;
FactorySlot<DisplayFactory> theDisplayFactory;
FactorySlot<MachineDeviceFactory> theMachineDeviceFactory;
FactorySlot<LightingControllerFactory> theLightingControllerFactory;
FactorySlot<ResultsServiceFactory> theResultsServiceFactory;
FactorySlot<PasteServiceFactory> thePasteServiceFactory;

} // namespace

FrameStoreFactory& frame_store_factory()
{
    return theFrameStoreFactory.Get();
}
void install_frame_store_factory(FrameStoreFactory* factory)
{
    theFrameStoreFactory.installed.store(factory);
}
DisplayFactory& display_factory()
{
    return theDisplayFactory.Get();
}
void install_display_factory(DisplayFactory* factory)
{
    theDisplayFactory.installed.store(factory);
}
MachineDeviceFactory& machine_device_factory()
{
    return theMachineDeviceFactory.Get();
}
void install_machine_device_factory(MachineDeviceFactory* factory)
{
    theMachineDeviceFactory.installed.store(factory);
}
LightingControllerFactory& lighting_controller_factory()
{
    return theLightingControllerFactory.Get();
}
void install_lighting_controller_factory(LightingControllerFactory* factory)
{
    theLightingControllerFactory.installed.store(factory);
}
ResultsServiceFactory& results_service_factory()
{
    return theResultsServiceFactory.Get();
}
void install_results_service_factory(ResultsServiceFactory* factory)
{
    theResultsServiceFactory.installed.store(factory);
}
PasteServiceFactory& paste_service_factory()
{
    return thePasteServiceFactory.Get();
}
void install_paste_service_factory(PasteServiceFactory* factory)
{
    thePasteServiceFactory.installed.store(factory);
}
