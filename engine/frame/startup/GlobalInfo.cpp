/*
 * Fills, hands out and destroys the engine's shared devices and services. The message list box and
 * the configuration also live in engine-wide holders: the setters here update those, and the
 * destructor empties them.
 */
#include "engine/frame/startup/GlobalInfo.h"

#include "engine/frame/config/InspUnitConfigPointer.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/links/DeviceFactories.h"
#include "engine/frame/log/Console.h"

std::atomic<CGlobalInfo*> theGlobalInfo{nullptr};

CGlobalInfo::CGlobalInfo()
    : rail1Busy_(machine_device_factory().MakeBusyState(1)),
      rail2Busy_(machine_device_factory().MakeBusyState(2))
{
}

CGlobalInfo::~CGlobalInfo()
{
    // The resets spell out the order because C++ would destroy the fields in reverse of their
    // declaration, which would take the calibration objects and reference planes before the
    // control object.
    control_.reset();
    digitalIO_.reset();
    frameStore_.reset();
    display_.reset();
    backup_.reset();
    machineIO_.reset();
    reportWriter_.reset();
    boardLayoutWriter_.reset();
    barcode_.reset();
    plc_.reset();
    if (messageListBox_)
    {
        ::SetMessageListBox(nullptr);
        messageListBox_.reset();
    }
    refPlanes_.reset();
    machine_device_factory().CloseU500();
    calPaste_.reset();
    calPasteArea_.reset();
    calPasteXY_.reset();
    rail1Busy_.reset();
    rail2Busy_.reset();
    ::SetConfigPointer({});
}

void CGlobalInfo::SetControl(std::unique_ptr<CControl> control)
{
    control_ = std::move(control);
}

std::unique_ptr<CControl> CGlobalInfo::TakeControl()
{
    // Leaves control_ empty, so the object lives only as long as the caller keeps the returned
    // pointer.
    return std::move(control_);
}

void CGlobalInfo::SetMessageListBox(std::shared_ptr<CMessageListBox> box)
{
    // Copied first and moved second, so this object and the engine-wide holder share the box.
    messageListBox_ = box;
    ::SetMessageListBox(std::move(box));
}

ConfigSectionPtr CGlobalInfo::GetConfigPointer() const
{
    return ::GetConfigPointer();
}

void CGlobalInfo::SetConfigPointer(ConfigSectionPtr config)
{
    ::SetConfigPointer(std::move(config));
}

MachineBusyState* CGlobalInfo::GetBusyState(int rail) const
{
    return rail == 1 ? rail1Busy_.get() : rail == 2 ? rail2Busy_.get() : nullptr;
}
