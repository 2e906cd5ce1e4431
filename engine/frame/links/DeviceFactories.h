#pragma once
// How the engine frame's start-up makes and drives the devices of the
// subsystems above it. Each owning library provides its family's factory,
// with the table of its device types by the registry's Type name
// (DeviceTypes.h), and the engine program installs it
// (install_..._factory); the frame holds the devices by their
// forward-declared base classes (DevicePtr) and calls them only through
// these factories. Every family's Initialise and Release answer a
// DeviceStatus.
//
// Until a factory is installed its table is empty: the step then meets an
// unknown type. A type whose class its library has not built (a row without
// a maker) fails its step as a device that cannot start (or, for a device
// the registry does not select, is skipped with a log line). Nothing is ever
// answered as a made-up success.

#include "engine/frame/links/DevicePtr.h"
#include "engine/frame/links/DeviceTypes.h"
#include "engine/frame/links/LinkSlot.h"
#include "engine/frame/links/SerialDevice.h"

#include <cstdint>
#include <span>
#include <string>

class CBaseFS;
class CBaseDisplay;
class CBaseDigitalIO;
class CBasePLC;
class CBaseMachineIO;
class LightingController_IO;
class MachineBusyState;

namespace kyv::devices
{

// The requests the steps make devices with, and the families' type tables.

// Frame stores, made for the 2-D sensor's image size.
struct FrameStoreRequest
{
    int width = 0;
    int height = 0;
};
using FrameStoreType = DeviceType<CBaseFS, FrameStoreRequest>;

// Displays, made over the frame store's image for the GUI's window.
struct DisplayRequest
{
    int frameWidth = 0;
    int frameHeight = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    std::int32_t window = 0;
    // The frame store's display buffer.
    unsigned char* displayBuffer = nullptr;
};
using DisplayType = DeviceType<CBaseDisplay, DisplayRequest>;

// Digital I/O devices need nothing.
struct DigitalIORequest
{
};
using DigitalIOType = DeviceType<CBaseDigitalIO, DigitalIORequest>;

// The serial devices are made with the engine's kill-request event.
struct SerialDeviceRequest
{
    std::string killEventName;
};
using PLCType = DeviceType<CBasePLC, SerialDeviceRequest>;
using MachineIOType = DeviceType<CBaseMachineIO, SerialDeviceRequest>;
using LightingControllerType = DeviceType<LightingController_IO, SerialDeviceRequest>;

} // namespace kyv::devices

// Image acquisition: the frame stores.
struct FrameStoreFactory
{
    virtual ~FrameStoreFactory() = default;
    // "singlefile": the frame store over one image file; "euresys": the frame
    // grabber with its camera.
    virtual std::span<const kyv::devices::FrameStoreType> Types() const { return {}; }
    virtual kyv::devices::DeviceStatus Initialise(CBaseFS& /*frameStore*/, int /*allocate*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
    virtual kyv::devices::DeviceStatus Release(CBaseFS& /*frameStore*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
    virtual int ResetCamera(CBaseFS& /*frameStore*/) { return 0; }
    virtual void ImageSize(CBaseFS& /*frameStore*/, int& width, int& height)
    {
        width = 0;
        height = 0;
    }
    // The buffer the display shows.
    virtual unsigned char* DisplayBuffer(CBaseFS& /*frameStore*/) { return nullptr; }
    // Points the older code's image planes at the frame store's buffers and
    // allocates its two spare planes; false when they cannot be had.
    virtual bool PublishImagePlanes(CBaseFS& /*frameStore*/) { return false; }
    // Takes the image planes back (before the frame store goes).
    virtual void WithdrawImagePlanes() {}
    // Gives the frame store a camera-control hook that switches the lights
    // and waits delayMs before each acquisition.
    virtual void AttachCameraControl(CBaseFS& /*frameStore*/, int /*delayMs*/) {}
};

// The display classes of the image code.
struct DisplayFactory
{
    virtual ~DisplayFactory() = default;
    // "direct": draws into the frame store's display buffer; "colour": a
    // colour buffer of its own over the three image planes.
    virtual std::span<const kyv::devices::DisplayType> Types() const { return {}; }
    // Done when the display reaches the GUI's window.
    virtual kyv::devices::DeviceStatus Initialise(CBaseDisplay& /*display*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
    virtual kyv::devices::DeviceStatus Release(CBaseDisplay& /*display*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
    // Hands the display to the older code's display API (null takes it back).
    virtual void AttachToOlderCode(CBaseDisplay* /*display*/) {}
};

// Machine I/O: digital I/O, the conveyor-width PLC, the machine I/O PLC, the
// rails' busy states and the U500 board.
struct MachineDeviceFactory
{
    virtual ~MachineDeviceFactory() = default;

    // "u500pciopto22": the OPTO22 board; any other type the WinRT device.
    virtual std::span<const kyv::devices::DigitalIOType> DigitalIOTypes() const { return {}; }
    virtual kyv::devices::DeviceStatus InitialiseDigitalIO(CBaseDigitalIO& /*device*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
    virtual kyv::devices::DeviceStatus ReleaseDigitalIO(CBaseDigitalIO& /*device*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }

    // "cqm1". Initialise opens its log first when it has one.
    virtual std::span<const kyv::devices::PLCType> PLCTypes() const { return {}; }
    virtual kyv::devices::DeviceStatus InitialisePLC(CBasePLC& /*plc*/,
                                                     const kyv::devices::SerialDevice& /*settings*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }

    // "default". Initialise opens the line and starts its monitor.
    virtual std::span<const kyv::devices::MachineIOType> MachineIOTypes() const { return {}; }
    virtual kyv::devices::DeviceStatus
    InitialiseMachineIO(CBaseMachineIO& /*device*/, const kyv::devices::SerialDevice& /*settings*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
    virtual kyv::devices::DeviceStatus ReleaseMachineIO(CBaseMachineIO& /*device*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
    virtual void QueryAWAOutputs(CBaseMachineIO& /*device*/, int /*query*/, double /*minimum*/,
                                 double /*maximum*/)
    {
    }
    // Gives the machine I/O the engine's input change handler (alarms and
    // automatic board starts); false when it has one or none is available.
    virtual bool InstallInputChangeHandler(CBaseMachineIO& /*device*/) { return false; }
    // Switches machine output `output` on or off.
    virtual void SetMachineOutput(CBaseMachineIO& /*device*/, int /*output*/, bool /*on*/) {}

    // The busy state machine of rail 1 or 2.
    virtual DevicePtr<MachineBusyState> MakeBusyState(int /*rail*/) { return {}; }
    // Gives both rails' busy states their start event.
    virtual kyv::devices::DeviceStatus InitialiseBusyStates(MachineBusyState& /*rail1*/,
                                                            MachineBusyState& /*rail2*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
    // Closes the U500 motion board (when there is one).
    virtual void CloseU500() {}
};

// Lighting control: the serial lighting controller ("default").
struct LightingControllerFactory
{
    virtual ~LightingControllerFactory() = default;
    virtual std::span<const kyv::devices::LightingControllerType> Types() const { return {}; }
    // Opens its log (none when the settings name no file), then its line.
    virtual kyv::devices::DeviceStatus Initialise(LightingController_IO& /*controller*/,
                                                  const kyv::devices::SerialDevice& /*settings*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
    virtual kyv::devices::DeviceStatus Release(LightingController_IO& /*controller*/)
    {
        return kyv::devices::NoDeviceOfThisFamily();
    }
};

FrameStoreFactory& frame_store_factory();
LinkInstallation<FrameStoreFactory> install_frame_store_factory(FrameStoreFactory& factory);
DisplayFactory& display_factory();
LinkInstallation<DisplayFactory> install_display_factory(DisplayFactory& factory);
MachineDeviceFactory& machine_device_factory();
LinkInstallation<MachineDeviceFactory>
install_machine_device_factory(MachineDeviceFactory& factory);
LightingControllerFactory& lighting_controller_factory();
LinkInstallation<LightingControllerFactory>
install_lighting_controller_factory(LightingControllerFactory& factory);
