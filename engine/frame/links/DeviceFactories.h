#pragma once
// How the engine frame's start-up steps make and drive the devices of the
// subsystems above it. Each owning library provides its factory and the
// engine program installs it (install_device_factories); the frame holds the
// devices by their forward-declared base classes (DevicePtr) and calls them
// only through these factories.
//
// Until a factory is installed, or for a class its library has not built,
// Make... answers an empty pointer: the step then fails as for a device that
// cannot start (or, for a device the registry does not select, skips it with
// a log line). Nothing is ever answered as a made-up success.

#include "engine/frame/links/DevicePtr.h"
#include "engine/frame/links/LinkSlot.h"

#include <cstdint>
#include <string>

class CBaseFS;
class CBaseDisplay;
class CBaseDigitalIO;
class CBasePLC;
class CBaseMachineIO;
class MachineBusyState;

// Image acquisition: the frame stores.
struct FrameStoreFactory
{
    virtual ~FrameStoreFactory() = default;
    // "singlefile": the frame store over one image file.
    virtual DevicePtr<CBaseFS> MakeSingleFile(const std::string& /*imageFile*/, int /*width*/,
                                              int /*height*/)
    {
        return {};
    }
    // "euresys": the frame grabber with its camera.
    virtual DevicePtr<CBaseFS> MakeGrabber(int /*width*/, int /*height*/, int /*integrationTime*/)
    {
        return {};
    }
    // Non-zero when ready.
    virtual int Initialise(CBaseFS& /*frameStore*/, int /*allocate*/) { return 0; }
    virtual int Release(CBaseFS& /*frameStore*/) { return 0; }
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
    // "direct": draws into the frame store's display buffer.
    virtual DevicePtr<CBaseDisplay> MakeDirect(int /*frameWidth*/, int /*frameHeight*/,
                                               int /*viewWidth*/, int /*viewHeight*/,
                                               std::int32_t /*window*/,
                                               unsigned char* /*displayBuffer*/)
    {
        return {};
    }
    // "colour": a colour buffer of its own over the three image planes;
    // the graphics plane becomes the spare plane.
    virtual DevicePtr<CBaseDisplay> MakeColour(int /*frameWidth*/, int /*frameHeight*/,
                                               int /*viewWidth*/, int /*viewHeight*/,
                                               std::int32_t /*window*/, int /*colourMode*/)
    {
        return {};
    }
    // Non-zero when the display reaches the GUI's window.
    virtual int Initialise(CBaseDisplay& /*display*/) { return 0; }
    virtual int Close(CBaseDisplay& /*display*/) { return 0; }
    // Hands the display to the older code's display API (null takes it back).
    virtual void AttachToOlderCode(CBaseDisplay* /*display*/) {}
};

// Machine I/O: digital I/O, the conveyor-width PLC, the machine I/O PLC, the
// rails' busy states and the U500 board.
struct MachineDeviceFactory
{
    virtual ~MachineDeviceFactory() = default;
    // "u500pciopto22": the OPTO22 board; any other type the WinRT device.
    virtual DevicePtr<CBaseDigitalIO> MakeDigitalIO(const std::string& /*type*/) { return {}; }
    virtual bool InitialiseDigitalIO(CBaseDigitalIO& /*device*/, std::string& /*text*/)
    {
        return false;
    }
    virtual void CloseDigitalIO(CBaseDigitalIO& /*device*/) {}

    // "cqm1", with the kill-request event's name.
    virtual DevicePtr<CBasePLC> MakePLC(const std::string& /*killEventName*/) { return {}; }
    virtual void InitialisePLCLogging(CBasePLC& /*plc*/, const std::string& /*logFile*/) {}
    virtual bool InitialisePLC(CBasePLC& /*plc*/, int /*port*/, int /*baudRate*/, int /*parity*/,
                               int /*byteSize*/, int /*stopBits*/, const std::string& /*init*/)
    {
        return false;
    }

    // "default", with the kill-request event's name.
    virtual DevicePtr<CBaseMachineIO> MakeMachineIO(const std::string& /*killEventName*/)
    {
        return {};
    }
    virtual bool StartSerialMonitor(CBaseMachineIO& /*device*/, int /*port*/, int /*baudRate*/,
                                    int /*parity*/, int /*byteSize*/, int /*stopBits*/,
                                    int /*logEnabled*/, std::string& /*error*/)
    {
        return false;
    }
    virtual void QueryAWAOutputs(CBaseMachineIO& /*device*/, int /*query*/, double /*minimum*/,
                                 double /*maximum*/)
    {
    }
    virtual void ReleaseMachineIO(CBaseMachineIO& /*device*/) {}
    // Gives the machine I/O the engine's input change handler (alarms and
    // automatic board starts); false when it has one or none is available.
    virtual bool InstallInputChangeHandler(CBaseMachineIO& /*device*/) { return false; }
    // Switches machine output `output` on or off.
    virtual void SetMachineOutput(CBaseMachineIO& /*device*/, int /*output*/, bool /*on*/) {}

    // The busy state machine of rail 1 or 2.
    virtual DevicePtr<MachineBusyState> MakeBusyState(int /*rail*/) { return {}; }
    // Gives both rails' busy states their start event; false when that fails.
    virtual bool InitialiseBusyStates(MachineBusyState& /*rail1*/, MachineBusyState& /*rail2*/)
    {
        return false;
    }
    // Closes the U500 motion board (when there is one).
    virtual void CloseU500() {}
};

FrameStoreFactory& frame_store_factory();
LinkInstallation<FrameStoreFactory> install_frame_store_factory(FrameStoreFactory& factory);
DisplayFactory& display_factory();
LinkInstallation<DisplayFactory> install_display_factory(DisplayFactory& factory);
MachineDeviceFactory& machine_device_factory();
LinkInstallation<MachineDeviceFactory>
install_machine_device_factory(MachineDeviceFactory& factory);
