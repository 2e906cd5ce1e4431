/*
 * Keeps one slot for each kind of device or service factory and gives access to it through a pair
 * of functions. The accessor returns whatever the slot's Get yields, and the install function
 * hands the factory to the same slot by reference and passes the resulting LinkInstallation on to
 * its caller. The slots are private to this file, so other code reaches them only through these
 * functions.
 */
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/links/ServiceFactories.h"

namespace
{

// constinit makes the compiler reject a slot that needs run-time initialisation. The slots are
// therefore ready before dynamic initialisation starts, and a static object elsewhere may use them
// in its constructor.
constinit LinkSlot<FrameStoreFactory> theFrameStoreFactory;
constinit LinkSlot<DisplayFactory> theDisplayFactory;
constinit LinkSlot<MachineDeviceFactory> theMachineDeviceFactory;
constinit LinkSlot<LightingControllerFactory> theLightingControllerFactory;
constinit LinkSlot<ResultsServiceFactory> theResultsServiceFactory;
constinit LinkSlot<PasteServiceFactory> thePasteServiceFactory;

} // namespace

FrameStoreFactory& frame_store_factory()
{
    return theFrameStoreFactory.Get();
}
LinkInstallation<FrameStoreFactory> install_frame_store_factory(FrameStoreFactory& factory)
{
    return theFrameStoreFactory.Install(factory);
}
DisplayFactory& display_factory()
{
    return theDisplayFactory.Get();
}
LinkInstallation<DisplayFactory> install_display_factory(DisplayFactory& factory)
{
    return theDisplayFactory.Install(factory);
}
MachineDeviceFactory& machine_device_factory()
{
    return theMachineDeviceFactory.Get();
}
LinkInstallation<MachineDeviceFactory> install_machine_device_factory(MachineDeviceFactory& factory)
{
    return theMachineDeviceFactory.Install(factory);
}
LightingControllerFactory& lighting_controller_factory()
{
    return theLightingControllerFactory.Get();
}
LinkInstallation<LightingControllerFactory>
install_lighting_controller_factory(LightingControllerFactory& factory)
{
    return theLightingControllerFactory.Install(factory);
}
ResultsServiceFactory& results_service_factory()
{
    return theResultsServiceFactory.Get();
}
LinkInstallation<ResultsServiceFactory>
install_results_service_factory(ResultsServiceFactory& factory)
{
    return theResultsServiceFactory.Install(factory);
}
PasteServiceFactory& paste_service_factory()
{
    return thePasteServiceFactory.Get();
}
LinkInstallation<PasteServiceFactory> install_paste_service_factory(PasteServiceFactory& factory)
{
    return thePasteServiceFactory.Install(factory);
}
