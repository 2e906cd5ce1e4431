#pragma once
// The frame grabber's store on the simulated grabber as the older code finds
// it after the engine's start-up: the global information's frame store,
// initialised, its buffers published as the older image planes, the older
// frame-store calls connected (ip_init) and the older image geometry the
// frame's. Everything is put back when the object goes, also after a failed
// step.

#include "engine/acquisition/framestore/FrameStoreForFrame.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "tools/roadworld/AcquisitionWorld.h"

namespace kyv::testing
{

class OlderCodeFrameStore
{
public:
    explicit OlderCodeFrameStore(const char* camera) : grabber_(camera) {}
    ~OlderCodeFrameStore()
    {
        if (connected_)
            ip_release();
        XS = width_;
        YS = height_;
        image_pitch = pitch_;
        if (published_)
            frameStores_.WithdrawImagePlanes();
    }
    OlderCodeFrameStore(const OlderCodeFrameStore&) = delete;
    OlderCodeFrameStore& operator=(const OlderCodeFrameStore&) = delete;

    // Initialises, publishes and connects the store; false when a step failed.
    bool Connect()
    {
        CEuresysFS& fs = grabber_.FrameStore();
        if (fs.Initialise(1) != 1 || !(published_ = frameStores_.PublishImagePlanes(fs)))
            return false;
        if (ip_init() != 0)
            return false;
        connected_ = true;
        XS = fs.GetWidth();
        YS = fs.GetHeight();
        image_pitch = XS;
        return true;
    }
    CEuresysFS& FrameStore() { return grabber_.FrameStore(); }

private:
    GlobalGrabber grabber_;
    kyv::acquisition::FrameStoreForFrame frameStores_;
    bool published_ = false;
    bool connected_ = false;
    int width_ = XS;
    int height_ = YS;
    int pitch_ = image_pitch;
};

} // namespace kyv::testing
