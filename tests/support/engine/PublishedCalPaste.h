#pragma once
// A global information object holding a fresh height calibration, published
// as the engine's for the length of a test and withdrawn after.

#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"

namespace kyv::testing
{

class PublishedCalPaste
{
public:
    PublishedCalPaste()
    {
        info_.SetCalPaste(MakeDevicePtr<CCalPaste>(new CCalPaste, &DeleteDevice<CCalPaste>));
        theGlobalInfo.store(&info_);
    }
    ~PublishedCalPaste() { theGlobalInfo.store(nullptr); }
    PublishedCalPaste(const PublishedCalPaste&) = delete;
    PublishedCalPaste& operator=(const PublishedCalPaste&) = delete;

    CCalPaste& Calibration() { return *info_.GetCalPaste(); }

private:
    CGlobalInfo info_;
};

} // namespace kyv::testing
