#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/links/InstalledLink.h"
#include "engine/frame/links/ServiceFactories.h"

namespace
{

InstalledLink<FrameStoreFactory> theFrameStoreFactory;
InstalledLink<DisplayFactory> theDisplayFactory;
InstalledLink<MachineDeviceFactory> theMachineDeviceFactory;
InstalledLink<LightingControllerFactory> theLightingControllerFactory;
InstalledLink<ResultsServiceFactory> theResultsServiceFactory;
InstalledLink<PasteServiceFactory> thePasteServiceFactory;

} // namespace

FrameStoreFactory& frame_store_factory()
{
    return theFrameStoreFactory.Get();
}
void install_frame_store_factory(FrameStoreFactory* factory)
{
    theFrameStoreFactory.Install(factory);
}
DisplayFactory& display_factory()
{
    return theDisplayFactory.Get();
}
void install_display_factory(DisplayFactory* factory)
{
    theDisplayFactory.Install(factory);
}
MachineDeviceFactory& machine_device_factory()
{
    return theMachineDeviceFactory.Get();
}
void install_machine_device_factory(MachineDeviceFactory* factory)
{
    theMachineDeviceFactory.Install(factory);
}
LightingControllerFactory& lighting_controller_factory()
{
    return theLightingControllerFactory.Get();
}
void install_lighting_controller_factory(LightingControllerFactory* factory)
{
    theLightingControllerFactory.Install(factory);
}
ResultsServiceFactory& results_service_factory()
{
    return theResultsServiceFactory.Get();
}
void install_results_service_factory(ResultsServiceFactory* factory)
{
    theResultsServiceFactory.Install(factory);
}
PasteServiceFactory& paste_service_factory()
{
    return thePasteServiceFactory.Get();
}
void install_paste_service_factory(PasteServiceFactory* factory)
{
    thePasteServiceFactory.Install(factory);
}
